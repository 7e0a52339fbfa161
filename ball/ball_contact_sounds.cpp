/*
 * Both contact callbacks find a row with RowFor and pass it with a speed to Sound, which applies
 * the volume and the repeat limit. The times in last_ run parallel to rows.
 */
#include "ball/ball_contact_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {
// Far enough in the past for a row's first touch to pass the repeat test.
constexpr double kNever = -1e9;
}  // namespace

void BallContactSounds::Start() {
  body_ = GetComponent<Rigidbody>();
  last_.assign(rows.size(), kNever);
}

float BallContactSounds::VolumeAt(const Row& row, float speed) {
  if (speed < row.minSpeed) return 0.f;
  if (row.fullSpeed <= 0.f) return row.volume;
  // With fullSpeed 10, speed 5 plays at half volume, while speed 1 is raised from 0.1 to 0.15.
  return row.volume * std::clamp(speed / row.fullSpeed, kLeastShare, 1.f);
}

int BallContactSounds::RowFor(const GameObject* touched, bool trigger) const {
  if (!touched) return -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (!(trigger ? r.trigger : r.solid)) continue;
    if (touched->CompareTag(r.match) || touched->name == r.match) return static_cast<int>(i);
  }
  return -1;
}

void BallContactSounds::OnCollisionEnter(const Collision& c) {
  const int row = RowFor(c.gameObject, false);
  // The absolute value makes the normal's direction irrelevant.
  if (row >= 0) Sound(row, std::fabs(Vec3::Dot(c.relativeVelocity, c.normal)));
}

void BallContactSounds::OnTriggerEnter(Collider* other) {
  const int row = RowFor(other->gameObject(), true);
  if (row >= 0) Sound(row, body_ ? Vec3::Magnitude(body_->velocity()) : 0.f);
}

void BallContactSounds::Sound(int row, float speed) {
  if (last_.size() != rows.size()) last_.assign(rows.size(), kNever);
  const Row& r = rows[static_cast<size_t>(row)];
  const float volume = VolumeAt(r, speed);
  const double now = Time::unscaledTime();
  if (volume <= 0.f || !source || now - last_[static_cast<size_t>(row)] < r.repeat) return;
  // Stored only when a sound plays, so a touch that was too slow does not silence a harder one
  // just after it.
  last_[static_cast<size_t>(row)] = now;
  source->PlayOneShot(r.clip, volume);
}
