// The ball's sounds on the real physics world: what its touches play and how loud, and the
// kick's thud by strength.
#include <cmath>

#include "ball/ball_contact_sounds.h"
#include "ball/kick_sound_rotation.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "tests/ball/ball_world.h"

namespace {

class BallSounds : public BallWorld {
 protected:
  BallSounds() { Audio::SetOutput(&recorder); }
  ~BallSounds() override { Audio::SetOutput(nullptr); }

  static std::shared_ptr<AudioClip> Clip(const char* name) {
    return AudioClip::Create(name, std::vector<float>(441, 0.1f));
  }
  // A ball with these contact rows, started.
  BallManager* SoundingBall(const Vector3& at, std::vector<BallContactSounds::Row> rows) {
    BallManager* ball = MakeBall(at);
    auto* sounds = ball->gameObject()->AddComponent<BallContactSounds>();
    sounds->source = ball->gameObject()->AddComponent<AudioSource>();
    sounds->rows = std::move(rows);
    Step();
    return ball;
  }
  SilentRecorder recorder;
};

using Row = BallContactSounds::Row;

// A ball sent at a box along -z: what sounds, and at which volume.
TEST_F(BallSounds, TouchesPlayTheirRowsClipAtTheirSpeedsVolume) {
  struct Case {
    const char* what;
    const char* tag;   // of the box
    const char* name;  // of the box
    bool trigger;
    float speed;
    const char* heard;  // "" for silence
    float volume;
  };
  const Case cases[] = {
      {"a hard shot rings the post fully", "Shtanga", "Post", false, 20, "post", 1.f},
      {"a slower one rings it by its speed", "Shtanga", "Post", false, 5, "post", 5.f / 15},
      {"a graze is at least the least share", "Shtanga", "Post", false, 1.2f, "post",
       BallContactSounds::kLeastShare},
      {"a touch under the row's least speed is silent", "Shtanga", "Post", false, 0.5f, "", 0},
      {"an untagged object matches by its name", "Untagged", "Grass", false, 8, "grass", 0.8f},
      {"a trigger row is not heard on a solid", "Respawn", "Wall", false, 8, "", 0},
      {"a trigger row is heard entering the zone", "Respawn", "Zone", true, 8, "miss", 0.5f},
      {"a solid row is not heard in a zone", "Shtanga", "PostZone", true, 8, "", 0},
      {"an object no row names is silent", "Finish", "Board", false, 8, "", 0},
  };
  const std::vector<Row> rows = {
      Row{"Shtanga", Clip("post"), 1.f, 1.f, 15.f},
      Row{"Grass", Clip("grass"), 0.8f, 1.f, 8.f},
      Row{"Respawn", Clip("miss"), 0.5f, 0.f, 0.f, false, true, 2.f},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.Clear();
    x += 5;  // each case on its own stretch of the world
    GameObject* box = Box(c.tag, {x, 0.5f, -2}, {2, 2, 0.5f}, c.trigger);
    box->name = c.name;
    BallManager* ball = SoundingBall({x, 0.5f, 0}, rows);
    ball->rb->SetVelocity({0, 0, -c.speed});
    Seconds(3.f / c.speed + 0.1f);
    if (*c.heard == 0) {
      EXPECT_TRUE(recorder.played().empty());
      continue;
    }
    ASSERT_EQ(recorder.played().size(), 1u);
    EXPECT_EQ(recorder.played()[0].clip->name(), c.heard);
    EXPECT_NEAR(recorder.played()[0].volume, c.volume, 0.03f);
  }
}

// One save however many of the keeper's parts the ball meets, and again once the row's time
// has passed.
TEST_F(BallSounds, ARowDoesNotSoundAgainWithinItsRepeatTime) {
  Box("GoalKeeper", {-0.3f, 0.5f, -2}, {0.6f, 2, 0.3f}, true);  // two parts the ball enters
  Box("GoalKeeper", {0.3f, 0.5f, -2}, {0.6f, 2, 0.3f}, true);   // in the same step
  BallManager* ball =
      SoundingBall({0, 0.5f, 0}, {Row{"GoalKeeper", Clip("save"), 1.f, 0.f, 0.f, true, true, 1.f}});
  ball->rb->SetVelocity({0, 0, -10});
  Seconds(0.5f);
  EXPECT_EQ(recorder.CountPlayed("save"), 1);
  ball->rb->SetPosition({0, 0.5f, 0});
  ball->rb->SetVelocity({0, 0, -10});
  Seconds(0.4f);
  EXPECT_EQ(recorder.CountPlayed("save"), 1) << "within the second";
  Seconds(0.3f);
  ball->rb->SetPosition({0, 0.5f, 0});
  ball->rb->SetVelocity({0, 0, -10});
  Seconds(0.5f);
  EXPECT_EQ(recorder.CountPlayed("save"), 2);
}

TEST_F(BallSounds, TheKicksThudFollowsItsStrengthAndAStrikeSoundsOnce) {
  GameObject* go = GameObject::Create("KickSound");
  auto* source = go->AddComponent<AudioSource>();
  auto* kick = go->AddComponent<KickSoundRotation>();
  kick->clips = {Clip("kick")};
  Step();
  using K = KickSoundRotation;
  struct Case {
    float strength;
    double after;  // seconds since the last case
    bool heard;
    float volume, pitch;
  };
  const Case cases[] = {
      {0.f, 1, true, K::kSoftVolume, K::kSoftPitch},
      {1.f, 1, true, K::kHardVolume, K::kHardPitch},
      {2.f, 1, true, K::kHardVolume, K::kHardPitch},  // clamped
      {0.3f, 0.03, false, 0, 0},                      // the shin after the foot: one strike
      {0.5f, 1, true, 0.5f * (K::kSoftVolume + K::kHardVolume), 1.f},
      {0.8f, 0.03, true, K::kSoftVolume + 0.8f * (K::kHardVolume - K::kSoftVolume),
       K::kSoftPitch + 0.8f * (K::kHardPitch - K::kSoftPitch)},  // stronger: it sounds anew
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    Seconds(static_cast<float>(c.after));
    const size_t before = recorder.played().size();
    kick->Play(c.strength);
    ASSERT_EQ(recorder.played().size(), before + (c.heard ? 1 : 0));
    if (!c.heard) continue;
    EXPECT_NEAR(recorder.played().back().volume, c.volume, 1e-5f);
    EXPECT_NEAR(recorder.played().back().pitch, c.pitch, 1e-5f);
    EXPECT_EQ(source->volume, recorder.played().back().volume);
  }
}

// A foot kick through the ball's rules: the weakest and the strongest foot speeds give the
// softest and the hardest thud, and the kick event carries the strength.
TEST_F(BallSounds, AFootKickThudsByItsSpeedAndRaisesTheKickEvent) {
  std::vector<float> raised;
  BallManager::KickEvent.Subscribe(this, [&](float s) { raised.push_back(s); });
  const float speeds[] = {0.3f, 0.75f, 3.f};  // clamped to 0.45 .. 0.75
  const float want[] = {0.f, 1.f, 1.f};
  float x = 0;
  for (float speed : speeds) {
    x += 3;
    BallManager* ball = MakeBall({x, 0.5f, 0});
    auto* kick = ball->gameObject()->AddComponent<KickSoundRotation>();
    ball->gameObject()->AddComponent<AudioSource>();
    kick->clips = {Clip("kick")};
    ball->KickSound = kick;
    Step();
    FootScript* foot = MakeFoot("Foot", Vector3{0, 0, 1} * speed);
    Touch(foot->gameObject(), ball);
    Away(foot->gameObject());
  }
  BallManager::KickEvent.Unsubscribe(this);
  ASSERT_EQ(raised.size(), 3u);
  ASSERT_EQ(recorder.CountPlayed("kick"), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(raised[i], want[i], 1e-5f) << i;
    const float volume =
        KickSoundRotation::kSoftVolume +
        want[i] * (KickSoundRotation::kHardVolume - KickSoundRotation::kSoftVolume);
    EXPECT_NEAR(recorder.played()[i].volume, volume, 1e-5f) << i;
  }
}

}  // namespace
