// Plays clips at its object. Sounds run on unscaled time; a looping sound plays until
// stopped. Disabling or destroying the source stops its sounds.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

class AudioSource : public Component {
 public:
  std::string ClassName() const override { return "AudioSource"; }

  std::shared_ptr<AudioClip> clip;  // shared
  float volume = 1.f;
  float pitch = 1.f;  // values <= 0 are treated as 1
  bool loop = false;
  bool playOnAwake = false;

  // Starts `clip` from its beginning (restarting it if it plays). Nothing without a clip or
  // while the source is not active and enabled.
  void Play();
  void Stop();
  // Plays another clip once beside the main one; isPlaying does not count it.
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.f);
  // Whether the main clip is still sounding at the current unscaled time.
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t voice_ = 0;
  double startedAt_ = 0;
  float length_ = 0;
  bool looping_ = false;
  bool playing_ = false;
  bool awakePlayed_ = false;
};
