// A clip: keyframed local rotations per bone (and the hips' position), written in code as a
// table of key times and Euler angles, with events at marked times.
//
// Rotations are offsets from the figure's rest pose: a key of (0, 0, 0) leaves the bone as the
// model was built; (x, y, z) turns it in its parent's frame by Euler(x, y, z) degrees after its
// rest rotation. The hips' keys move Waist from its rest position, in the figure's frame.
// Bones without keys keep the rest pose. Between keys the pose is interpolated (spherically
// for rotations); a looping clip wraps from its last key to its first.
//
// A clip is built once and then shared, read-only, by every animator that plays it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/animation/human_bone.h"
#include "platform/math/vecmath.h"

// A pose as offsets from the rest pose: one local rotation per bone and the hips' offset.
struct HumanPose {
  std::array<Quaternion, kHumanBoneCount> rotation;
  Vector3 hipsOffset{0.f};
  uint32_t keyed = 0;  // bit i: bone i has keys; bit kHumanBoneCount: the hips' position
  HumanPose() { rotation.fill(Quat::identity); }
  // this = lerp(this, other, t) bone by bone; with onlyKeyed, only the bones `other` keys.
  void BlendTowards(const HumanPose& other, float t, bool onlyKeyed = false);
};

struct AnimationEvent {
  float time = 0;            // seconds into the clip
  std::string functionName;  // what the figure's behaviours are told
  int intParameter = 0;
};

class AnimationClip {
 public:
  struct RotationKey {
    float time;
    Vector3 euler;  // degrees
  };
  struct PositionKey {
    float time;
    Vector3 offset;  // metres
  };

  // `length` in seconds (> 0, else std::invalid_argument).
  AnimationClip(std::string name, float length, bool loop);

  // Keys of one bone, in increasing time within [0, length] (else std::invalid_argument).
  AnimationClip& Keys(HumanBone bone, std::initializer_list<RotationKey> keys);
  AnimationClip& HipsKeys(std::initializer_list<PositionKey> keys);
  AnimationClip& Event(float time, std::string functionName, int intParameter = 0);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool isLooping() const { return loop_; }
  const std::vector<AnimationEvent>& events() const { return events_; }

  // Writes the pose at `time` seconds (wrapped for a looping clip, held at the ends otherwise).
  void Sample(float time, HumanPose& out) const;

 private:
  struct Curve {
    std::vector<float> times;
    std::vector<Quaternion> values;
  };
  float Local(float time) const;
  std::string name_;
  float length_;
  bool loop_;
  std::array<Curve, kHumanBoneCount> curves_;
  std::vector<float> hipsTimes_;
  std::vector<Vector3> hipsValues_;
  std::vector<AnimationEvent> events_;
};
