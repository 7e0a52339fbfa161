// The sound device through SDL2 audio: mixes the playing voices in SDL's audio thread.
#pragma once

#include <memory>

#include "platform/audio/audio_output.h"

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the default device; ok() is false when there is none (then sounds are dropped).
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  bool ok() const;
  void Start(const SoundStart& s) override;
  void Stop(uint64_t voice) override;
  // Silences everything while paused (window minimised).
  void SetPaused(bool paused);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
