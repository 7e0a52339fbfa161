// Fixed objects that stand in for clones made at run time (balls, the marker body), so that a
// fixed list of objects can mirror them: after every frame stand-in i takes the world pose,
// local scale and own active flag of the i-th object (in creation order, active or not) that
// has `tag` and, when set, `name`; stand-ins without such an object are deactivated. Clones
// beyond the stand-ins are not shown. Late tick, main thread; the stand-ins are borrowed and
// must not match themselves.
//
// The clones found are kept until the scene changes (Object::sceneVersion(): an object made,
// destroyed or renamed or retagged), so that a steady frame does not scan every object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;

class CloneStandIns : public Behaviour {
 public:
  std::string ClassName() const override { return "CloneStandIns"; }
  Label tag;   // "" matches any tag
  Label name;  // "" matches any name
  std::vector<Ref<GameObject>> standIns;

  void LateUpdate() override;

 private:
  bool Matches(const GameObject& go) const;
  void FindClones();

  std::vector<GameObject*> clones_;  // valid while the scene version is `foundAt_`
  uint64_t foundAt_ = 0;
  size_t foundFor_ = 0;  // standIns.size() at that time
  bool found_ = false;
};
