/*
 * Each voice carries a fractional read position in its clip, which Mix advances, so consecutive
 * calls continue the sound without a gap. Render uses this to replay a recording offline: it sorts
 * starts and stops by time, mixes up to each change, applies it, and finally mixes to the end.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRenderRate = 44100;
constexpr size_t kVoicesReserved = 64;  // no allocation in the audio thread for a busy scene
}  // namespace

// Mix divides by the rate, hence the floor of 1.
AudioMixer::AudioMixer(int outputRate) : rate_(std::max(1, outputRate)) {
  voices_.reserve(kVoicesReserved);
}

void AudioMixer::Start(const SoundStart& s) {
  // Mix reads a sample without checking for an empty clip, so such clips must not become voices.
  if (s.clip && !s.clip->samples().empty()) voices_.push_back({s, 0});
}

void AudioMixer::Stop(uint64_t voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.sound.voice == voice; });
}

float AudioMixer::Limit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  // The curve leaves the knee with slope 1, so there is no corner: an input of 1.0 gives 0.8 + 0.2
  // * tanh(1), about 0.952.
  const float room = 1.f - kKnee;
  const float bent = kKnee + room * std::tanh((a - kKnee) / room);
  // In float, tanh rounds to 1 for large inputs; the cap keeps the result below full scale.
  return std::copysign(std::min(bent, 0.99999f), x);
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.f);
  for (Voice& v : voices_) {
    const auto& data = v.sound.clip->samples();
    const double end = static_cast<double>(data.size());
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 moves 0.5 per frame on a 44100 Hz
    // output.
    const double step = v.sound.pitch * v.sound.clip->frequency() / rate_;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= end) {
        if (!v.sound.loop) break;
        // Subtracting keeps the fraction past the end, so the loop stays in time.
        v.position -= end;
      }
      const auto at = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      // The next sample of a loop is its first; a one-shot fades to silence.
      const float next = at + 1 < data.size() ? data[at + 1] : (v.sound.loop ? data[0] : 0.f);
      // Linear interpolation: position 2.25 takes three quarters of sample 2 and one quarter of
      // sample 3.
      const float x = (data[at] + (next - data[at]) * frac) * v.sound.volume;
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.position += step;
    }
  }
  // Limits the finished sum, not each voice, since it is the sum that can exceed full scale.
  for (int i = 0; i < frames * 2; ++i) out[i] = Limit(out[i] * kMasterGain);
  std::erase_if(voices_, [](const Voice& v) {
    return !v.sound.loop && v.position >= static_cast<double>(v.sound.clip->samples().size());
  });
}

namespace Audio {
std::vector<float> Render(const SilentRecorder& recorder, double seconds) {
  struct Change {
    double time;
    // Points into the recorder's list, which must not change while rendering.
    const SoundStart* start;  // null: a stop
    uint64_t voice;
  };
  std::vector<Change> changes;
  for (const SoundStart& s : recorder.played()) changes.push_back({s.time, &s, s.voice});
  const auto& stops = recorder.stopped();
  const auto& stopTimes = recorder.stopTimes();
  for (size_t i = 0; i < stops.size() && i < stopTimes.size(); ++i)
    changes.push_back({stopTimes[i], nullptr, stops[i]});
  // Stability keeps starts ahead of stops at equal times, so a sound stopped at the moment it
  // started does not play on.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.time < b.time; });
  const auto total = static_cast<size_t>(std::max(0.0, seconds) * kRenderRate);
  std::vector<float> mono(total);
  std::vector<float> stereo;
  AudioMixer mixer(kRenderRate);
  size_t done = 0;
  auto mixTo = [&](size_t frame) {
    frame = std::min(frame, total);
    // Changes within one frame, or past the end, need no mixing between them.
    if (frame <= done) return;
    stereo.resize(2 * (frame - done));
    mixer.Mix(stereo.data(), static_cast<int>(frame - done));
    for (size_t i = done; i < frame; ++i) mono[i] = stereo[2 * (i - done)];
    done = frame;
  };
  for (const Change& c : changes) {
    mixTo(static_cast<size_t>(std::max(0.0, c.time) * kRenderRate));
    if (c.start)
      mixer.Start(*c.start);
    else
      mixer.Stop(c.voice);
  }
  mixTo(total);
  return mono;
}
}  // namespace Audio
