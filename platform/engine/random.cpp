/*
 * Draws all numbers from one shared generator, which each draw advances, so a repeatable sequence
 * needs the same seed and the same order of calls. The sphere and circle functions retry until a
 * point fits and so use a varying number of draws.
 */
#include "platform/engine/random.h"

#include <cmath>

namespace Random {
namespace {
// xoshiro256** seeded by splitmix64: small, fast and the same everywhere.
struct Gen {
  uint64_t s[4];
  uint64_t seed = 0;
  static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void Seed(uint64_t v) {
    seed = v;
    uint64_t x = v;
    // SplitMix moves x on and maps different inputs to different outputs, so at most one word is
    // zero; an all-zero state would yield only zeros.
    for (auto& w : s) w = SplitMix(x);
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    uint64_t r = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return r;
  }
  Gen() { Seed(0); }
};
Gen& G() {
  static Gen g;
  return g;
}
}  // namespace

void InitState(uint64_t s) { G().Seed(s); }
uint64_t seed() { return G().seed; }
// 24 bits fit a float exactly, so the largest result stays below 1 instead of rounding up to it.
float value() { return static_cast<float>((G().Next() >> 40) / double(1ull << 24)); }  // [0,1)
float Range(float a, float b) { return a + (b - a) * value(); }
int Range(int a, int b) {
  if (b <= a) return a;
  // Range(3, 7) has a span of 4 and gives 3 to 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return a + static_cast<int>(G().Next() % span);
}
Vector3 insideUnitSphere() {
  for (;;) {
    Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (Vec3::SqrMagnitude(v) <= 1.f) return v;
  }
}
Vector2 insideUnitCircle() {
  for (;;) {
    Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (v.x * v.x + v.y * v.y <= 1.f) return v;
  }
}
Vector3 onUnitSphere() {
  for (;;) {
    Vector3 v = insideUnitSphere();
    if (Vec3::SqrMagnitude(v) > 1e-4f) return Vec3::Normalized(v);
  }
}
}  // namespace Random
