// Plays one of its kick clips, chosen at random, on the object's audio source.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

class AudioSource;

class KickSoundRotation : public Behaviour {
 public:
  std::vector<std::shared_ptr<AudioClip>> clips;  // scene

  void Start() override;
  // Plays a uniformly chosen clip. Nothing without clips or without an audio source.
  void Play();

  // The clip of the last Play(), null before it.
  const std::shared_ptr<AudioClip>& lastClip() const { return last_; }

 private:
  AudioSource* source_ = nullptr;
  std::shared_ptr<AudioClip> last_;
};
