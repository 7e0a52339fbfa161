/*
 * Fires bursts of particles and works out each one's place from its age. Emit stores a start,
 * velocity, birth time and lifetime drawn with Random01; Particles and particleCount read that
 * list against Now. Expired entries stay listed until the next Emit or Clear, so both readers test
 * the age themselves.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

float ParticleSystem::Random01() {
  if (!seeded_) {
    // The seed is read at the first draw alone; changing it later has no effect.
    state_ = 0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(seed) * 0xbf58476d1ce4e5b9ull);
    seeded_ = true;
  }
  state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
  // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but never 1.
  return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
  ++plays_;
  Emit(burstCount);
}

double ParticleSystem::Now() { return Engine::HasCurrent() ? Engine::Current().time().time : 0.0; }

void ParticleSystem::Emit(int count) {
  if (count <= 0 || !isActiveAndEnabled()) return;
  const double now = Now();
  std::erase_if(emitted_, [&](const Emitted& e) { return now - e.bornAt >= e.lifetime; });
  const Vector3 origin = transform()->position();
  for (int i = 0; i < count; ++i) {
    // A direction spread evenly over the sphere, a speed between half and full.
    float z = 2.f * Random01() - 1.f;
    float a = 6.2831853f * Random01();
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    Vector3 dir{r * std::cos(a), z, r * std::sin(a)};
    float speed = startSpeed * (0.5f + 0.5f * Random01());
    float life = startLifetime * (0.7f + 0.3f * Random01());
    emitted_.push_back({origin, dir * speed, now, life, startSize});
  }
}

void ParticleSystem::Clear() { emitted_.clear(); }

int ParticleSystem::particleCount() const {
  const double now = Now();
  return static_cast<int>(std::count_if(emitted_.begin(), emitted_.end(), [&](const Emitted& e) {
    return now - e.bornAt < e.lifetime;
  }));
}

std::vector<ParticleSystem::Particle> ParticleSystem::Particles() const {
  std::vector<Particle> out;
  const double now = Now();
  const Vector3 g{0.f, -9.81f * gravityModifier, 0.f};
  for (const Emitted& e : emitted_) {
    const auto t = static_cast<float>(now - e.bornAt);
    if (t < 0.f || t >= e.lifetime) continue;
    Color c = startColor;
    // With a lifetime of 1.5 s the factor is 1 until 0.75 s and 0.5 at 1.125 s.
    c.a *= std::clamp(2.f * (1.f - t / e.lifetime), 0.f, 1.f);
    out.push_back({e.origin + e.velocity * t + 0.5f * g * t * t, e.size, c});
  }
  return out;
}
