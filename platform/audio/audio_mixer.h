// Mixes the playing voices into stereo frames: each voice's samples times its volume, read at
// its pitch, summed, times the master gain, through a soft limiter that leaves levels up to
// kKnee as they are and bends louder ones smoothly below full scale, so that a pile of sounds
// never clips. Not thread-safe: the sound device's output locks around every call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_output.h"

class AudioMixer {
 public:
  static constexpr float kMasterGain = 0.7f;
  static constexpr float kKnee = 0.8f;

  explicit AudioMixer(int outputRate = 44100);

  void Start(const SoundStart& s);
  void Stop(uint64_t voice);
  // Writes `frames` interleaved stereo frames and moves every voice on; ended voices go.
  void Mix(float* out, int frames);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // The limiter: odd, rising, the identity up to kKnee, always below 1 in magnitude.
  static float Limit(float x);

 private:
  struct Voice {
    SoundStart sound;
    double position = 0;  // in clip samples
  };
  std::vector<Voice> voices_;
  int rate_;
};

namespace Audio {
// What a run's recorder heard (the starts and stops it still keeps), mixed as the sound device
// would have played it: one channel (both are the same) of `seconds` at 44.1 kHz from unscaled
// time 0.
std::vector<float> Render(const SilentRecorder& recorder, double seconds);
}  // namespace Audio
