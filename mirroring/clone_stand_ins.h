// Fixed objects that stand in for clones made at run time (balls, the marker body), so that a
// fixed list of objects can mirror them: after every frame stand-in i takes the world pose,
// local scale and own active flag of the i-th object (in creation order, active or not) that
// has `tag` and, when set, `name`; stand-ins without such an object are deactivated. Clones
// beyond the stand-ins are not shown. Late tick, main thread; the stand-ins are borrowed and
// must not match themselves.
//
// With `bones`, the bones of a humanoid figure below each (the objects named after the human
// bones, found depth-first) follow too: each stand-in bone takes the world pose of the clone's
// bone of the same name.
//
// The clones found are kept until the scene changes (Object::sceneVersion(): an object made,
// destroyed or renamed or retagged), so that a steady frame does not scan every object.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/human_bone.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;

class CloneStandIns : public Behaviour {
 public:
  std::string ClassName() const override { return "CloneStandIns"; }
  Label tag;   // "" matches any tag
  Label name;  // "" matches any name
  std::vector<Ref<GameObject>> standIns;
  bool bones = false;

  void LateUpdate() override;

 private:
  bool Matches(const GameObject& go) const;
  void FindClones();

  using Bones = std::array<Transform*, kHumanBoneCount>;
  static Bones BonesUnder(Transform* root);
  void FollowBones(const Bones& from, const Bones& to);

  std::vector<GameObject*> clones_;               // valid while the scene version is `foundAt_`
  std::vector<Bones> cloneBones_, standInBones_;  // with `bones`, per clone and per stand-in
  uint64_t foundAt_ = 0;
  size_t foundFor_ = 0;  // standIns.size() at that time
  bool found_ = false;
};
