// Where played sounds go: the sound device in a window (SdlAudioOutput), or the silent
// recorder headless and in tests. One output is current; with none set, a process-wide
// silent recorder takes the sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

struct SoundStart {
  uint64_t voice;  // identifies this playing; Stop(voice) ends it
  std::shared_ptr<AudioClip> clip;
  std::string objectName;  // the audio source's object
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  double time = 0;  // unscaled simulated seconds when it started
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Start(const SoundStart& s) = 0;
  virtual void Stop(uint64_t voice) = 0;
};

// Keeps what was played lately (in order), counts everything, and makes no sound. A long run
// keeps only the latest starts and stops: once kKept are held, the older half is let go.
class SilentRecorder : public AudioOutput {
 public:
  static constexpr size_t kKept = 2048;
  SilentRecorder();
  void Start(const SoundStart& s) override;
  void Stop(uint64_t voice) override;
  const std::vector<SoundStart>& played() const { return played_; }
  const std::vector<uint64_t>& stopped() const { return stopped_; }
  // When each of stopped() was stopped (unscaled simulated seconds).
  const std::vector<double>& stopTimes() const { return stopTimes_; }
  // Every start and stop since the last Clear, also those no longer kept.
  size_t startCount() const { return starts_; }
  size_t stopCount() const { return stops_; }
  // Number of starts of the clip with that name since the last Clear.
  int CountPlayed(const std::string& clipName) const;
  void Clear();

 private:
  struct ClipCount {
    std::string name;
    int count = 0;
  };
  std::vector<SoundStart> played_;
  std::vector<uint64_t> stopped_;
  std::vector<double> stopTimes_;
  std::vector<ClipCount> counts_;
  size_t starts_ = 0, stops_ = 0;
};

// Hears every sound an audio source starts, after the output has it (the mirroring passes
// them on to a viewer). Called on the main thread; must not start sounds itself.
class AudioTap {
 public:
  virtual ~AudioTap() = default;
  virtual void Heard(const SoundStart& s) = 0;
};

namespace Audio {
// The current output (never null: the default recorder when none is set).
AudioOutput& output();
// Starts a sound on the current output and lets the tap hear it (what an audio source does).
void Start(const SoundStart& s);
// Borrowed; null removes it. One tap at a time: setting one replaces the last.
void SetTap(AudioTap* tap);
AudioTap* tap();
// Borrowed; null goes back to the default recorder. Set it before the engine runs and
// clear it before destroying the output.
void SetOutput(AudioOutput* out);
// The process-wide recorder used while no output is set.
SilentRecorder& defaultRecorder();
uint64_t NextVoice();
}  // namespace Audio
