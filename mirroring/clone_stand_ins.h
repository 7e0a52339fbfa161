// Fixed objects that stand in for clones made at run time (balls, the marker body), so that a
// fixed list of objects can mirror them: after every frame stand-in i takes the world pose,
// local scale and own active flag of the i-th object (in creation order, active or not) that
// has `tag` and, when set, `name`; stand-ins without such an object are deactivated. Clones
// beyond the stand-ins are not shown. Late tick, main thread; the stand-ins are borrowed and
// must not match themselves.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class CloneStandIns : public Behaviour {
 public:
  std::string ClassName() const override { return "CloneStandIns"; }
  std::string tag;   // "" matches any tag
  std::string name;  // "" matches any name
  std::vector<Ref<GameObject>> standIns;

  void LateUpdate() override;

 private:
  bool Matches(const GameObject& go) const;
};
