// The sound device through SDL2 audio: mixes the playing voices (AudioMixer) in SDL's audio
// thread. The sound libraries' own complaints (ALSA's lines on standard error when there is no
// card) are kept quiet; failure() says in one line why there is no device.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_output.h"

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the default device; ok() is false when there is none (then sounds are dropped).
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  bool ok() const;
  // Why the device could not be opened ("" when it was).
  const std::string& failure() const;
  void Start(const SoundStart& s) override;
  void Stop(uint64_t voice) override;
  // Silences everything while paused (window minimised).
  void SetPaused(bool paused);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
