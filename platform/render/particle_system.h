// Particles: bursts of small glowing squares that fly off, fall under gravity and fade
// (the fireworks of a goal). Particles live in world space once emitted and follow game
// time (they slow down with the time scale); their state is worked out from the time they
// were emitted, so nothing has to step them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"
#include "platform/render/renderer.h"

class ParticleSystem : public Renderer {
 public:
  std::string ClassName() const override { return "ParticleSystem"; }

  // Emission settings.
  int burstCount = 80;         // particles of one Play()
  float startSpeed = 6.f;      // metres per second, in random directions
  float startLifetime = 1.5f;  // seconds
  float startSize = 0.08f;     // metres
  Color startColor{1.f, 0.8f, 0.2f, 1.f};
  float gravityModifier = 0.5f;  // share of 9.81 m/s^2 pulling down
  uint32_t seed = 1;             // its own random numbers; the game's are not touched

  // Emits one burst at the object's position; the system plays until the last particle dies.
  void Play();
  // How many times Play() was called (a mirror replays the bursts it has not seen).
  uint32_t plays() const { return plays_; }
  // Emits `count` particles now.
  void Emit(int count);
  // Makes room for `count` living particles, so that bursts up to that many take nothing from
  // the heap when they play.
  void Reserve(int count) { emitted_.reserve(static_cast<size_t>(count)); }
  // Removes every particle.
  void Clear();
  // Whether any particle is still alive at the current game time.
  bool isPlaying() const { return particleCount() > 0; }
  int particleCount() const;

  struct Particle {
    Vector3 position;
    float size = 0.1f;
    Color color;  // alpha fades over the last half of its life
  };
  // The living particles at the current game time.
  std::vector<Particle> Particles() const;

  void OnDisable() override { Clear(); }

 private:
  struct Emitted {
    Vector3 origin, velocity;
    double bornAt;
    float lifetime, size;
  };
  static double Now();
  float Random01();
  std::vector<Emitted> emitted_;
  uint64_t state_ = 0;
  uint32_t plays_ = 0;
  bool seeded_ = false;
};
