// Plays one of its kick clips, chosen at random, on the object's audio source. A kick's
// strength sets how loud and how deep the thud is; one strike often reaches the ball through
// the foot and the shin a step or two apart, so a kick within kStrikeTime of a stronger or
// equal one is part of its strike and leaves its thud sounding.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

class AudioSource;

class KickSoundRotation : public Behaviour {
 public:
  std::vector<std::shared_ptr<AudioClip>> clips;  // scene

  // The thud of the weakest and of the strongest kick.
  static constexpr float kSoftVolume = 0.35f, kHardVolume = 1.f;
  static constexpr float kSoftPitch = 1.15f, kHardPitch = 0.85f;
  static constexpr double kStrikeTime = 0.1;  // seconds

  void Start() override;
  // Plays a uniformly chosen clip. Nothing without clips or without an audio source.
  void Play();
  // The same, with the source's volume and pitch set for a kick of `strength` (0..1, clamped).
  void Play(float strength);

  // The clip of the last Play(), null before it.
  const std::shared_ptr<AudioClip>& lastClip() const { return last_; }

 private:
  AudioSource* source_ = nullptr;
  std::shared_ptr<AudioClip> last_;
  double struckAt_ = -1e9;  // when the strike that sounds last began
  float struck_ = 0;        // and its strength
};
