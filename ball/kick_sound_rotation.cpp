#include "ball/kick_sound_rotation.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"

void KickSoundRotation::Start() { source_ = GetComponent<AudioSource>(); }

void KickSoundRotation::Play() {
  if (!source_) source_ = GetComponent<AudioSource>();
  if (clips.empty() || !source_) return;
  last_ = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
  source_->clip = last_;
  source_->Play();
}
