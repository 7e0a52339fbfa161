#include "platform/audio/audio_output.h"

#include <atomic>
#include <cstddef>

#include "platform/engine/engine.h"

namespace {
AudioOutput* g_output = nullptr;
AudioTap* g_tap = nullptr;
std::atomic<uint64_t> g_voice{0};
}  // namespace

namespace {
// Lets the older half go once `kept` are held (the vector keeps its room).
template <typename T>
void MakeRoom(std::vector<T>& v, size_t kept) {
  if (v.size() < kept) return;
  v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(kept / 2));
}
}  // namespace

// All the room a long run needs, taken at once: starting or stopping a sound allocates nothing
// (but a clip's first start, which adds its count).
SilentRecorder::SilentRecorder() {
  played_.reserve(kKept);
  stopped_.reserve(kKept);
  stopTimes_.reserve(kKept);
  counts_.reserve(64);
}

void SilentRecorder::Start(const SoundStart& s) {
  MakeRoom(played_, kKept);
  played_.push_back(s);
  ++starts_;
  if (!s.clip) return;
  for (ClipCount& c : counts_)
    if (c.name == s.clip->name()) {
      ++c.count;
      return;
    }
  counts_.push_back({s.clip->name(), 1});
}

int SilentRecorder::CountPlayed(const std::string& clipName) const {
  for (const ClipCount& c : counts_)
    if (c.name == clipName) return c.count;
  return 0;
}

void SilentRecorder::Stop(uint64_t voice) {
  MakeRoom(stopped_, kKept);
  MakeRoom(stopTimes_, kKept);
  stopped_.push_back(voice);
  stopTimes_.push_back(Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0);
  ++stops_;
}

void SilentRecorder::Clear() {
  played_.clear();
  stopped_.clear();
  stopTimes_.clear();
  counts_.clear();
  starts_ = stops_ = 0;
}

namespace Audio {
SilentRecorder& defaultRecorder() {
  static SilentRecorder recorder;
  return recorder;
}
AudioOutput& output() { return g_output ? *g_output : defaultRecorder(); }
void SetOutput(AudioOutput* out) { g_output = out; }
void Start(const SoundStart& s) {
  output().Start(s);
  if (g_tap) g_tap->Heard(s);
}
void SetTap(AudioTap* tap) { g_tap = tap; }
AudioTap* tap() { return g_tap; }
uint64_t NextVoice() { return ++g_voice; }
}  // namespace Audio
