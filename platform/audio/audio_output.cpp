#include "platform/audio/audio_output.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/engine.h"

namespace {
AudioOutput* g_output = nullptr;
std::atomic<uint64_t> g_voice{0};
}  // namespace

int SilentRecorder::CountPlayed(const std::string& clipName) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const SoundStart& s) {
    return s.clip && s.clip->name() == clipName;
  }));
}

void SilentRecorder::Stop(uint64_t voice) {
  stopped_.push_back(voice);
  stopTimes_.push_back(Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0);
}

namespace Audio {
SilentRecorder& defaultRecorder() {
  static SilentRecorder recorder;
  return recorder;
}
AudioOutput& output() { return g_output ? *g_output : defaultRecorder(); }
void SetOutput(AudioOutput* out) { g_output = out; }
uint64_t NextVoice() { return ++g_voice; }
}  // namespace Audio
