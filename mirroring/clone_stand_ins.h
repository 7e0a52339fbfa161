// Fixed objects that stand in for clones made at run time (balls), so that a fixed list of
// objects can mirror them: after every frame stand-in i takes the world pose and local scale of
// the i-th active object with `tag` (in creation order) and is active exactly when there is
// one. Clones beyond the stand-ins are not shown. Late tick, main thread; the stand-ins are
// borrowed and should not carry `tag` themselves.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class CloneStandIns : public Behaviour {
 public:
  std::string ClassName() const override { return "CloneStandIns"; }
  std::string tag = "Ball";
  std::vector<Ref<GameObject>> standIns;

  void LateUpdate() override;
};
