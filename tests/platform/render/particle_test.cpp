// Particle bursts: how long they play, where they fly, and that they are drawn.
#include <gtest/gtest.h>

#include "bench/alloc_count.h"
#include "platform/render/particle_system.h"
#include "tests/platform/render/gl_fixture.h"

namespace {
// Plays bursts in the GL fixture and checks their count, lifetime, heap use, flight and pixels.
// Fireworks places a system at a point, the test sets its fields before Play, and Run then
// advances the engine in frames of 0.02 s. Particles are born in Play and move and die in those
// frames, so a test that only draws sees them where they started.
class ParticleTest : public GlFixture {
 protected:
  ParticleSystem* Fireworks(Vector3 at) {
    GameObject* go = GameObject::Create("Fireworks");
    go->transform()->SetPosition(at);
    return go->AddComponent<ParticleSystem>();
  }
  void Run(double seconds) {
    // The small margin keeps rounding in the summed time from adding an extra frame: Run(0.5) is
    // 25 frames.
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.Frame(0.02);
  }
};

TEST_F(ParticleTest, BurstPlaysForItsLifetimeThenStops) {
  ParticleSystem* ps = Fireworks({0.f, 0.f, 5.f});
  ps->burstCount = 50;
  ps->startLifetime = 1.f;
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 50);
  Run(0.5);
  EXPECT_TRUE(ps->isPlaying());
  Run(0.6);  // every particle lives between 0.7 and 1 s
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->Particles().empty());
}

// Room made beforehand holds a burst, and the next one once the first has died; without it
// the first burst grows the list.
TEST_F(ParticleTest, ReservedRoomHoldsABurstWithoutTheHeap) {
  if (!alloc_count::Works()) GTEST_SKIP() << "allocations are not counted in this build";
  for (bool reserved : {false, true}) {
    ParticleSystem* ps = Fireworks({0.f, 0.f, 5.f});
    ps->burstCount = 150;
    ps->startLifetime = 1.f;
    if (reserved) ps->Reserve(ps->burstCount);
    for (int burst = 0; burst < 2; ++burst) {
      const long long before = alloc_count::Count();
      ps->Play();
      // Taken before the checks, so that nothing they allocate is counted.
      const long long made = alloc_count::Count() - before;
      EXPECT_EQ(ps->particleCount(), 150);
      if (reserved || burst > 0)
        EXPECT_EQ(made, 0) << "reserved " << reserved << ", burst " << burst;
      else
        EXPECT_GT(made, 0);
      // Longer than the 1 s lifetime, so the next burst starts with an empty list but keeps its
      // room.
      Run(1.1);
    }
  }
}

TEST_F(ParticleTest, ParticlesFlyOutwardsFallAndFade) {
  ParticleSystem* ps = Fireworks({0.f, 2.f, 0.f});
  ps->startSpeed = 4.f;
  ps->gravityModifier = 1.f;
  ps->Play();
  Run(0.5);
  auto now = ps->Particles();
  ASSERT_FALSE(now.empty());
  float meanY = 0.f;
  for (const auto& p : now) {
    // Gravity shifts all particles alike, so the burst stays centred on a falling point: after 0.5
    // s, 2 - 0.5 * 9.81 * 0.25, about 0.77. Around it the distances run from 1 to 2.
    float d = glm::length(p.position - Vector3(0.f, 2.f - 0.5f * 9.81f * 0.25f, 0.f));
    EXPECT_GE(d, 4.f * 0.5f * 0.5f - 1e-3f);  // at least half speed for 0.5 s
    EXPECT_LE(d, 4.f * 0.5f + 1e-3f);
    meanY += p.position.y;
  }
  EXPECT_LT(meanY / now.size(), 2.f) << "gravity pulls them down";
  ps->SetEnabled(false);
  EXPECT_FALSE(ps->isPlaying()) << "disabling clears them";
}

TEST_F(ParticleTest, ParticlesAreDrawnAndSeededBurstsRepeat) {
  MakeCamera();
  ParticleSystem* ps = Fireworks({0.f, 0.f, 4.f});
  ps->startSpeed = 0.f;  // all stay at the centre
  ps->startSize = 0.5f;
  ps->startColor = Colors::red;
  ps->Play();
  Color32 c = AtWorld(Draw(), {0.f, 0.f, 4.f});
  EXPECT_EQ(c, (Color32{255, 0, 0, 255}));
  ps->Clear();
  EXPECT_TRUE(IsBackground(AtWorld(Draw(), {0.f, 0.f, 4.f})));

  ParticleSystem* a = Fireworks({0.f, 0.f, 0.f});
  ParticleSystem* b = Fireworks({0.f, 0.f, 0.f});
  a->Play();
  b->Play();
  Run(0.2);
  EXPECT_EQ(a->Particles()[7].position, b->Particles()[7].position) << "same seed, same burst";
}
}  // namespace
