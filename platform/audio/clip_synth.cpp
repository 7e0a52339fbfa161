#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

int Samples(float seconds) { return static_cast<int>(seconds * kRate); }
float At(int i) { return static_cast<float>(i) / kRate; }

// A small fixed noise generator, so that every run synthesises the same clips.
class Noise {
 public:
  explicit Noise(uint64_t seed = 0x9e3779b97f4a7c15ull) : state_(seed) {}
  float Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(static_cast<int32_t>(state_ >> 32)) / 2147483648.f;
  }

 private:
  uint64_t state_;
};

// A two-pole resonator: noise through it sounds like a voice's formant at `freq`.
class Resonator {
 public:
  void Tune(float freq, float bandwidth) {
    r_ = std::exp(-kTau * bandwidth / kRate / 2.f);
    c_ = 2.f * r_ * std::cos(kTau * freq / kRate);
  }
  float Step(float x) {
    float y = (1.f - r_) * x + c_ * y1_ - r_ * r_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float r_ = 0, c_ = 0, y1_ = 0, y2_ = 0;
};

// Scales the samples so that the loudest one is at `peak`, and ramps the last 5 ms down so
// that a clip never ends on a click.
std::vector<float> Finished(std::vector<float> s, float peak) {
  float top = 0.f;
  for (float x : s) top = std::max(top, std::fabs(x));
  if (top > 0.f)
    for (float& x : s) x *= peak / top;
  const int ramp = std::min(static_cast<int>(s.size()), Samples(0.005f));
  for (int i = 0; i < ramp; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / ramp;
  return s;
}

// A falling sine thump with a noise click on top: balls meeting feet, heads and grass.
struct Thump {
  float seconds, low, high, fall, decay, click, clickDecay;
};
std::vector<float> MakeThump(const Thump& k, uint64_t seed) {
  std::vector<float> s(Samples(k.seconds));
  Noise noise(seed);
  float phase = 0.f, soft = 0.f;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const float t = At(i);
    phase += kTau * (k.low + (k.high - k.low) * std::exp(-t * k.fall)) / kRate;
    soft += 0.3f * (noise.Next() - soft);
    s[i] = std::sin(phase) * std::exp(-t * k.decay) + k.click * soft * std::exp(-t * k.clickDecay);
  }
  return s;
}

std::vector<float> MakeWhistle() {
  const int n = Samples(0.8f);
  std::vector<float> s(n);
  Noise noise;
  float phase = 0.f;
  for (int i = 0; i < n; ++i) {
    float t = At(i);
    float trill = std::sin(kTau * 28.f * t);  // the pea in the whistle
    phase += kTau * (2900.f + 120.f * trill) / kRate;
    float env = std::min(1.f, t / 0.02f) * std::min(1.f, (0.8f - t) / 0.05f);
    s[i] = 0.45f * env * (std::sin(phase) * (0.8f + 0.2f * trill) + 0.08f * noise.Next());
  }
  return s;
}

std::vector<float> MakeGoalCheer() {
  const int n = Samples(3.f);
  std::vector<float> s(n);
  Noise noise;
  float low = 0.f, band = 0.f;
  for (int i = 0; i < n; ++i) {
    float t = At(i);
    // Filtered noise is the crowd; a slow wobble makes it breathe.
    float x = noise.Next();
    low += 0.08f * (x - low);
    band += 0.25f * (low - band);
    float swell = std::min(1.f, t / 0.6f) * std::exp(-std::max(0.f, t - 1.6f) * 2.2f);
    float wobble = 0.8f + 0.2f * std::sin(kTau * 3.f * t);
    s[i] = 2.5f * (low - band) * swell * wobble;
  }
  return s;
}

// Inharmonic partials dying away at different rates ring like a metal tube.
std::vector<float> MakePost() {
  const float freq[] = {620.f, 1685.f, 2960.f, 4310.f};
  const float gain[] = {1.f, 0.6f, 0.35f, 0.2f};
  const float decay[] = {3.f, 5.f, 8.f, 12.f};
  std::vector<float> s(Samples(1.2f));
  Noise noise(7);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const float t = At(i);
    float x = 0.3f * noise.Next() * std::exp(-t * 400.f);
    for (int p = 0; p < 4; ++p)
      x += gain[p] * std::sin(kTau * freq[p] * t) * std::exp(-t * decay[p]);
    s[i] = x;
  }
  return s;
}

// Band-passed noise whose grain flickers: the ball brushing the mesh.
std::vector<float> MakeNet() {
  std::vector<float> s(Samples(0.5f));
  Noise noise(11);
  float fast = 0.f, slow = 0.f;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const float t = At(i);
    const float x = noise.Next();
    fast += 0.35f * (x - fast);
    slow += 0.03f * (x - slow);
    const float flicker = 0.6f + 0.4f * std::fabs(std::sin(kTau * 23.f * t + 3.f * t * t));
    s[i] = (fast - slow) * std::min(1.f, t / 0.01f) * std::exp(-t * 7.f) * flicker;
  }
  return s;
}

// The crowd's hum: a low band of noise with slow swells. The swells are whole cycles over the
// loop and its ends are cross-faded, so that it loops without a seam.
std::vector<float> MakeCrowdMurmur() {
  const int n = Samples(4.f), fade = Samples(0.5f);
  std::vector<float> raw(n + fade);
  Noise noise(23);
  float low = 0.f, lower = 0.f;
  for (int i = 0; i < n + fade; ++i) {
    const float t = At(i);
    const float x = noise.Next();
    low += 0.05f * (x - low);
    lower += 0.01f * (low - lower);
    const float swell =
        0.75f + 0.15f * std::sin(kTau * 0.5f * t) + 0.1f * std::sin(kTau * 1.25f * t);
    raw[i] = (low - lower) * swell;
  }
  std::vector<float> s(raw.begin(), raw.begin() + n);
  for (int i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / fade * (kTau / 4.f);
    s[i] =
        raw[i] * std::sin(w) + raw[n + i] * std::cos(w);  // equal power: the noise is uncorrelated
  }
  return s;
}

// Many voices at once: noise through two formants sliding from `from` to `to` (Hz).
struct Voices {
  float seconds, attack, f1From, f1To, f2From, f2To, fall;
};
std::vector<float> MakeCrowdVoice(const Voices& v, uint64_t seed) {
  std::vector<float> s(Samples(v.seconds));
  Noise noise(seed);
  Resonator one, two;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const float t = At(i);
    const float k = std::min(1.f, t / v.seconds);
    one.Tune(v.f1From + (v.f1To - v.f1From) * k, 90.f);
    two.Tune(v.f2From + (v.f2To - v.f2From) * k, 140.f);
    const float x = noise.Next();
    const float env = std::min(1.f, t / v.attack) * std::exp(-std::max(0.f, t - v.attack) * v.fall);
    s[i] = (one.Step(x) + 0.6f * two.Step(x)) * env;
  }
  return s;
}

std::vector<float> MakeSave() {
  std::vector<float> s = MakeCrowdVoice({1.2f, 0.2f, 380.f, 430.f, 780.f, 860.f, 2.5f}, 31);
  Noise noise(37);
  float soft = 0.f;
  // The glove's slap, louder than the gasp behind it.
  for (int i = 0; i < Samples(0.04f); ++i) {
    soft += 0.5f * (noise.Next() - soft);
    s[i] += 0.08f * soft * std::exp(-At(i) * 90.f);
  }
  return s;
}

// Decaying sines at `freqs` starting at `starts` (seconds), each with a quieter octave.
std::vector<float> MakeTones(float seconds, std::initializer_list<float> freqs,
                             std::initializer_list<float> starts, float decay) {
  std::vector<float> s(Samples(seconds));
  auto f = freqs.begin();
  for (auto start = starts.begin(); start != starts.end() && f != freqs.end(); ++start, ++f) {
    for (int i = Samples(*start); i < static_cast<int>(s.size()); ++i) {
      const float t = At(i) - *start;
      const float env = std::min(1.f, t / 0.004f) * std::exp(-t * decay);
      s[i] += env * (std::sin(kTau * *f * t) + 0.3f * std::sin(kTau * 2.f * *f * t));
    }
  }
  return s;
}

std::shared_ptr<AudioClip> Clip(const char* name, std::vector<float> samples, float peak) {
  return AudioClip::Create(name, Finished(std::move(samples), peak), kRate);
}
}  // namespace

namespace ClipSynth {
std::shared_ptr<AudioClip> Kick() {
  static auto clip =
      Clip("kick", MakeThump({0.15f, 50.f, 160.f, 30.f, 22.f, 0.6f, 300.f}, 1), 0.9f);
  return clip;
}
std::shared_ptr<AudioClip> Header() {
  static auto clip =
      Clip("header", MakeThump({0.12f, 90.f, 220.f, 40.f, 30.f, 0.8f, 200.f}, 3), 0.7f);
  return clip;
}
std::shared_ptr<AudioClip> Post() {
  static auto clip = Clip("post", MakePost(), 0.6f);
  return clip;
}
std::shared_ptr<AudioClip> Net() {
  static auto clip = Clip("net", MakeNet(), 0.5f);
  return clip;
}
std::shared_ptr<AudioClip> Grass() {
  static auto clip = Clip("grass", MakeThump({0.15f, 50.f, 80.f, 20.f, 30.f, 0.5f, 60.f}, 5), 0.5f);
  return clip;
}
std::shared_ptr<AudioClip> Whistle() {
  static auto clip = Clip("whistle", MakeWhistle(), 0.6f);
  return clip;
}
std::shared_ptr<AudioClip> GoalCheer() {
  static auto clip = Clip("goalCheer", MakeGoalCheer(), 0.7f);
  return clip;
}
std::shared_ptr<AudioClip> CrowdMurmur() {
  static auto clip = Clip("crowdMurmur", MakeCrowdMurmur(), 0.3f);
  return clip;
}
std::shared_ptr<AudioClip> Miss() {
  static auto clip =
      Clip("miss", MakeCrowdVoice({1.6f, 0.15f, 720.f, 430.f, 1150.f, 850.f, 1.8f}, 29), 0.55f);
  return clip;
}
std::shared_ptr<AudioClip> Save() {
  static auto clip = Clip("save", MakeSave(), 0.6f);
  return clip;
}
std::shared_ptr<AudioClip> DwellTick() {
  static auto clip = Clip("dwellTick", MakeTones(0.03f, {2200.f}, {0.f}, 160.f), 0.3f);
  return clip;
}
std::shared_ptr<AudioClip> Press() {
  static auto clip = Clip("press", MakeTones(0.16f, {880.f, 1320.f}, {0.f, 0.05f}, 30.f), 0.45f);
  return clip;
}
std::shared_ptr<AudioClip> Calibrated() {
  static auto clip = Clip(
      "calibrated", MakeTones(0.9f, {523.25f, 659.25f, 783.99f}, {0.f, 0.12f, 0.24f}, 5.f), 0.5f);
  return clip;
}
}  // namespace ClipSynth

namespace ClipSynth {
std::shared_ptr<AudioClip> Named(std::string_view name) {
  using Maker = std::shared_ptr<AudioClip> (*)();
  static constexpr struct {
    const char* name;
    Maker make;
  } kClips[] = {{"kick", Kick},
                {"header", Header},
                {"post", Post},
                {"net", Net},
                {"grass", Grass},
                {"whistle", Whistle},
                {"goalCheer", GoalCheer},
                {"crowdMurmur", CrowdMurmur},
                {"miss", Miss},
                {"save", Save},
                {"dwellTick", DwellTick},
                {"press", Press},
                {"calibrated", Calibrated}};
  for (const auto& c : kClips)
    if (name == c.name) return c.make();
  return nullptr;
}
}  // namespace ClipSynth
