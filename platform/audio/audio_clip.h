// A sound: mono float samples at a sample rate. Clips are shared (std::shared_ptr) between
// audio sources. The game's clips are synthesised in code (clip_synth.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

class AudioClip {
 public:
  // Takes the samples (-1..1). A rate below 1 throws std::invalid_argument.
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = 44100);
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples,
                                           int sampleRate = 44100);

  const std::string& name() const { return name_; }
  int frequency() const { return rate_; }
  int samplesCount() const { return static_cast<int>(samples_.size()); }
  float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(rate_); }
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int rate_;
};
