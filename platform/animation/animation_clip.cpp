/*
 * Builds clips from key tables and samples them into poses. The builder calls check key times
 * before storing anything; Sample maps the time into the clip, interpolates between the two keys
 * around it for each curve, and records in a bit mask which parts had keys. BlendTowards can use
 * that mask to layer one pose on another.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void HumanPose::BlendTowards(const HumanPose& other, float t, bool onlyKeyed) {
  // With all bits set, every part blends, including those `other` has no keys for. The hips use
  // bit kHumanBoneCount, so the bone count must stay below 32.
  const uint32_t mask = onlyKeyed ? other.keyed : ~0u;
  for (size_t i = 0; i < rotation.size(); ++i)
    if (mask & (1u << i)) rotation[i] = Quat::Slerp(rotation[i], other.rotation[i], t);
  if (mask & (1u << kHumanBoneCount)) hipsOffset = Vec3::Lerp(hipsOffset, other.hipsOffset, t);
  keyed |= other.keyed;
}

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length), loop_(loop) {
  // Written as a negation so that NaN is rejected too.
  if (!(length > 0.f)) throw std::invalid_argument("clip " + name_ + ": length must be > 0");
}

namespace {
template <class Key>
void CheckTimes(const std::string& clip, std::initializer_list<Key> keys, float length) {
  // Starts below zero so that a first key at 0 passes. The strict rise keeps Between from dividing
  // by zero between neighbouring keys.
  float last = -1.f;
  for (const Key& k : keys) {
    if (!(k.time >= 0.f && k.time <= length && k.time > last))
      throw std::invalid_argument("clip " + clip + ": key times must rise within the clip");
    last = k.time;
  }
}

// Index of the key at or before t and the fraction towards the next one.
template <class V>
void Between(const std::vector<float>& times, const std::vector<V>& values, float t, float length,
             bool loop, V& a, V& b, float& f) {
  const size_t n = times.size();
  // Needs at least one key. A key exactly at t counts as the one before it.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  if (it == times.begin()) {
    // Before the first key: a looping clip comes round from its last key.
    a = loop ? values.back() : values.front();
    b = values.front();
    // Looping with length 2 and keys at 0.5 and 1.5, t = 0.25 gives span 0.5 + 0.5 = 1 and f =
    // (0.25 + 2 - 1.5) / 1 = 0.75.
    const float span = loop ? times.front() + (length - times.back()) : 0.f;
    f = span > 0.f ? (t + length - times.back()) / span : 1.f;
    return;
  }
  const size_t i = static_cast<size_t>(it - times.begin()) - 1;
  if (i + 1 < n) {
    a = values[i];
    b = values[i + 1];
    f = (t - times[i]) / (times[i + 1] - times[i]);
  } else if (loop) {
    a = values[i];
    b = values.front();
    const float span = length - times[i] + times.front();
    // Keys at both 0 and the length leave no gap to cross, so f stays 0.
    f = span > 0.f ? (t - times[i]) / span : 0.f;
  } else {
    a = b = values[i];
    f = 0.f;
  }
}
}  // namespace

AnimationClip& AnimationClip::Keys(HumanBone bone, std::initializer_list<RotationKey> keys) {
  // Checked before clearing, so a throw leaves the old keys in place; success replaces them.
  CheckTimes(name_, keys, length_);
  Curve& c = curves_[Index(bone)];
  c.times.clear();
  c.values.clear();
  for (const RotationKey& k : keys) {
    c.times.push_back(k.time);
    c.values.push_back(Quat::Euler(k.euler));
  }
  return *this;
}

AnimationClip& AnimationClip::HipsKeys(std::initializer_list<PositionKey> keys) {
  CheckTimes(name_, keys, length_);
  hipsTimes_.clear();
  hipsValues_.clear();
  for (const PositionKey& k : keys) {
    hipsTimes_.push_back(k.time);
    hipsValues_.push_back(k.offset);
  }
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string functionName, int intParameter) {
  if (!(time >= 0.f && time <= length_))
    throw std::invalid_argument("clip " + name_ + ": event outside the clip");
  events_.push_back({time, std::move(functionName), intParameter});
  // Stable, so events at the same time keep the order they were added in.
  std::stable_sort(
      events_.begin(), events_.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return *this;
}

float AnimationClip::Local(float time) const {
  if (loop_) return Mathf::Repeat(time, length_);
  return Mathf::Clamp(time, 0.f, length_);
}

void AnimationClip::Sample(float time, HumanPose& out) const {
  const float t = Local(time);
  out.keyed = 0;
  for (size_t i = 0; i < curves_.size(); ++i) {
    const Curve& c = curves_[i];
    if (c.times.empty()) {
      // Written explicitly so that nothing of an earlier sample stays in a reused pose.
      out.rotation[i] = Quat::identity;
      continue;
    }
    Quaternion a, b;
    float f;
    Between(c.times, c.values, t, length_, loop_, a, b, f);
    out.rotation[i] = Quat::Slerp(a, b, f);
    out.keyed |= 1u << i;
  }
  if (hipsTimes_.empty()) {
    out.hipsOffset = Vec3::zero;
    return;
  }
  Vector3 a, b;
  float f;
  Between(hipsTimes_, hipsValues_, t, length_, loop_, a, b, f);
  out.hipsOffset = Vec3::LerpUnclamped(a, b, f);
  out.keyed |= 1u << kHumanBoneCount;
}
