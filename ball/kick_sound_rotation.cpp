/*
 * Maps a kick's strength to volume and pitch, then hands over to the random clip choice.
 */
#include "ball/kick_sound_rotation.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"

void KickSoundRotation::Start() { source_ = GetComponent<AudioSource>(); }

void KickSoundRotation::Play() {
  if (!source_) source_ = GetComponent<AudioSource>();
  if (clips.empty() || !source_) return;
  // The index must stay below size(), so this relies on the integer Range leaving out its upper
  // bound.
  last_ = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
  source_->clip = last_;
  source_->Play();
}

void KickSoundRotation::Play(float strength) {
  const float s = std::clamp(strength, 0.f, 1.f);
  const double now = Time::unscaledTime();
  // A kick of 0.4 followed 0.05 s later by 0.7 plays again; in the reverse order only the 0.7
  // sounds.
  if (now - struckAt_ < kStrikeTime && s <= struck_) return;
  struckAt_ = now;
  struck_ = s;
  if (!source_) source_ = GetComponent<AudioSource>();
  if (source_) {
    source_->volume = kSoftVolume + (kHardVolume - kSoftVolume) * s;
    source_->pitch = kSoftPitch + (kHardPitch - kSoftPitch) * s;
  }
  Play();
}
