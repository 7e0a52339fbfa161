// The presentation effects: the goal celebration and its counter, fireworks, the fade, the
// frame-rate meter and captions; and a goal on the real ball starting them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/fire_work_control.h"
#include "flow/fps_meter.h"
#include "flow/localization_script.h"
#include "flow/shitly_animation_script.h"
#include "flow/teleportation_hide_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/localization/language_manager.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/ball/ball_world.h"

namespace {

// Steps the effects that follow a goal, a fade request or a change of language, and checks what
// they leave in renderers, texts, overlays and particle systems. This fixture supplies the engine,
// the frame loop and a complete celebration display; the fade, meter and caption fixtures add
// their own objects to it, while the last test plays a goal in the ball world instead. Time
// advances only through engine frames, so a test can stop in the middle of a sequence and look.
// The display pointer and the language are static state, so the one is cleared before a test and
// the other put back after it.
class Effects : public testing::Test {
 protected:
  static constexpr float kFrame = 0.125f;  // exact in binary
  Effects() { ShitlyAnimationScript::SAS = nullptr; }
  void Run(double seconds, double frame = kFrame) {
    // Adding a half before the cut keeps a quotient that lands just below a whole number, as 0.35
    // / 0.001 may, from losing a frame.
    const int n = static_cast<int>(seconds / frame + 0.5);
    for (int i = 0; i < n; ++i) engine.Frame(frame);
  }
  // Builds a display with all that its start requires, the sound included. The renderer begins
  // switched off, so a visible image can only come from the celebration. Each image is a texture
  // of its own, which lets the tests tell them apart by pointer. The caller runs a frame before
  // the first goal.
  ShitlyAnimationScript* Display(int images, const char* name = "GoalDisplay") {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshRenderer>(PrimitiveType::Quad)->SetEnabled(false);
    auto* d = go->AddComponent<ShitlyAnimationScript>();
    for (int i = 0; i < images; ++i) d->images.push_back(Texture2D::Create(4, 4));
    auto* sound = go->AddComponent<AudioSource>();
    sound->clip = ClipSynth::GoalCheer();
    d->goalAudio = sound;
    d->scoreText = GameObject::Create("ScoreText")->AddComponent<Text>();
    return d;
  }
  // Null means either that the renderer is off or that its material has no texture; a test that
  // needs to know which must look at the renderer itself.
  static const Texture2D* Shown(ShitlyAnimationScript* d) {
    auto* r = d->GetComponent<MeshRenderer>();
    return r->enabled() ? r->sharedMaterial()->mainTexture().get() : nullptr;
  }
  Engine engine;
};

TEST_F(Effects, FirstScoreReadFindsTheDisplayAndReturnsZero) {
  ShitlyAnimationScript* d = Display(1);
  Run(kFrame);
  d->StartAnimation();
  d->StartAnimation();
  // Two goals are already counted by now, yet this read gives 0 and only the next one gives 2.
  EXPECT_EQ(ShitlyAnimationScript::Score(), 0) << "first read only finds the display";
  EXPECT_EQ(ShitlyAnimationScript::Score(), 2);
  d->StartAnimation();
  EXPECT_EQ(ShitlyAnimationScript::Score(), 3);
  // Gone with its scene: the next display is found afresh, again reading 0 first.
  Destroy(d->gameObject());
  ShitlyAnimationScript* next = Display(1, "NextDisplay");
  Run(kFrame);
  next->StartAnimation();
  EXPECT_EQ(ShitlyAnimationScript::Score(), 0);
  // The new display counts its own goals: 1, and not the 4 of both displays together.
  EXPECT_EQ(ShitlyAnimationScript::Score(), 1);
}

TEST_F(Effects, NoDisplayMeansScoreZero) {
  EXPECT_EQ(ShitlyAnimationScript::Score(), 0);
  // With a display present a second read would give its count; without one it stays 0.
  EXPECT_EQ(ShitlyAnimationScript::Score(), 0);
}

TEST_F(Effects, CelebrationShowsEachOfThreeImagesForTwoSecondsThenHides) {
  ShitlyAnimationScript* d = Display(3);
  Run(kFrame);
  d->StartAnimation();
  EXPECT_TRUE(d->started);
  EXPECT_EQ(d->scoreText->text, "SCORE: 1");
  EXPECT_TRUE(d->goalAudio->isPlaying());
  const double at[] = {1.0, 3.0, 5.0};  // the middle of each image's two seconds
  double now = 0;
  for (int i = 0; i < 3; ++i) {
    // Runs only the time since the last look: 1 s, then 2 s, then 2 s.
    Run(at[i] - now);
    now = at[i];
    EXPECT_EQ(Shown(d), d->images[i].get()) << "image " << i << " at " << now;
  }
  Run(1.5);  // 6.5 s: over
  EXPECT_FALSE(d->GetComponent<MeshRenderer>()->enabled());
  // The texture is taken off the material as well, which the disabled renderer alone would not
  // show.
  EXPECT_EQ(d->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture(), nullptr);
  EXPECT_FALSE(d->started);
}

TEST_F(Effects, GoalDuringTheSequenceCountsButDoesNotRestartIt) {
  ShitlyAnimationScript* d = Display(2);
  Run(kFrame);
  d->StartAnimation();
  Run(4.0);  // second image
  // A restart would bring back the first image here and would still be running 2.5 s later, so the
  // checks below rule it out twice.
  d->StartAnimation();
  EXPECT_EQ(d->score, 2);
  EXPECT_EQ(d->scoreText->text, "SCORE: 2");
  EXPECT_EQ(Shown(d), d->images[1].get());
  Run(2.5);  // 6.5 s after the first goal: the one sequence has ended
  EXPECT_EQ(Shown(d), nullptr);
  d->StartAnimation();  // a later goal starts a new one
  // The first image is up at once, before another frame, and the score goes on from 2.
  EXPECT_EQ(Shown(d), d->images[0].get());
  EXPECT_EQ(d->scoreText->text, "SCORE: 3");
}

TEST_F(Effects, CelebrationWithoutItsSoundIsRefusedAtStart) {
  ShitlyAnimationScript* d = Display(1);
  d->goalAudio = nullptr;
  // The display starts within the first frame, so the refusal comes out of the engine's frame call
  // and not out of adding the component.
  EXPECT_THROW(Run(kFrame), std::logic_error);
}

TEST_F(Effects, FireworksBurstOnEveryGoalUntilDestroyed) {
  // Drops listeners that are there already, so that the count at the end can be compared with
  // exactly zero.
  BallManager::GoalEvent.Clear();
  GameObject* go = GameObject::Create("Fireworks");
  auto* control = go->AddComponent<FireWorkControl>();
  control->fire1 = GameObject::Create("Fire1", go->transform())->AddComponent<ParticleSystem>();
  control->fire2 = GameObject::Create("Fire2", go->transform())->AddComponent<ParticleSystem>();
  BallManager::GoalEvent.Raise();  // before start: not listening yet
  EXPECT_FALSE(control->fire1->isPlaying());
  Run(kFrame);
  BallManager::GoalEvent.Raise();
  EXPECT_TRUE(control->fire1->isPlaying());
  EXPECT_TRUE(control->fire2->isPlaying());
  Destroy(go);
  Run(kFrame);
  EXPECT_EQ(BallManager::GoalEvent.Count(), 0);
}

// Puts the overlay and the script on one object and runs a single frame, so the script has started
// before a test asks for a fade. The steps are 1 ms because the checks lie close to the edges of
// the phases: black is still expected at 1.2 s when it is held to about 1.23 s.
class Fade : public Effects {
 protected:
  static constexpr double kFine = 0.001;
  Fade() {
    GameObject* go = GameObject::Create("Fade");
    overlay = go->AddComponent<Image>(Colors::clear);
    hide = go->AddComponent<TeleportationHideScript>();
    Run(kFine, kFine);
  }
  float Alpha() const { return overlay->color.a; }
  Image* overlay = nullptr;
  TeleportationHideScript* hide = nullptr;
};

TEST_F(Fade, TwoSecondFadeDarkensHoldsAndLightens) {
  hide->Hide(2.f);
  // The request itself leaves the overlay clear; the darkening comes with the frames after it.
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  // The looks fall at 0.4, 0.85, 1.2, 1.6 and 2.1 s after the request: half dark, black, still
  // black, lightening, clear.
  Run(0.4, kFine);
  EXPECT_GT(Alpha(), 0.4f);
  EXPECT_LT(Alpha(), 0.6f);
  Run(0.45, kFine);  // 0.85 s: black, held to about 1.23 s
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  Run(0.35, kFine);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  Run(0.4, kFine);  // 1.6 s: on the way back
  EXPECT_LT(Alpha(), 0.9f);
  EXPECT_GT(Alpha(), 0.f);
  Run(0.5, kFine);
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
}

TEST_F(Fade, DebugSwitchRunsTheGoalFadeBlackFromAboutSixPointThreeToSixPointSeven) {
  hide->testShadow = true;
  Run(5.5, kFine);
  // The script takes the switch back itself, so setting it once gives one fade. After 5.5 s the
  // overlay is still clear, since the darkening comes late in this sequence.
  EXPECT_FALSE(hide->testShadow);
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  Run(0.7, kFine);  // 6.2 s
  EXPECT_GT(Alpha(), 0.7f);
  EXPECT_LT(Alpha(), 1.f);
  Run(0.15, kFine);  // 6.35 s
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  Run(0.35, kFine);  // 6.7 s
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  Run(0.1, kFine);  // 6.8 s
  EXPECT_LT(Alpha(), 1.f);
  // By 7.8 s the overlay must be fully clear again.
  Run(1.0, kFine);
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
}

// Runs no frame of its own, so the first frame of a test is also the first of the meter's window.
// Both texts begin empty, which shows whether the meter has written to them yet.
class Meter : public Effects {
 protected:
  Meter() {
    GameObject* go = GameObject::Create("FPS");
    meter = go->AddComponent<FPSMeter>();
    meter->fpsText = go->AddComponent<Text>("");
    meter->fps3DText = GameObject::Create("FPS3D")->AddComponent<TextMesh>("");
  }
  FPSMeter* meter = nullptr;
};

TEST_F(Meter, WindowOfFiveRefreshesEveryFifthFrame) {
  for (int i = 0; i < 4; ++i) engine.Frame(0.02);
  EXPECT_EQ(meter->fpsText->text, "") << "no window complete yet";
  engine.Frame(0.02);
  // Five frames in 0.1 s make 50 frames per second.
  EXPECT_FLOAT_EQ(meter->Fps(), 50.f);
  EXPECT_EQ(meter->fpsText->text, "50");
  EXPECT_EQ(meter->fps3DText->text, "50");
  // The rate is the number of frames over their total time, 5 / 0.15 = 33.33, shown as 33.
  // Averaging the five separate rates would give about 45.7 instead.
  const double frames[] = {0.01, 0.02, 0.03, 0.04, 0.05};  // 5 frames in 0.15 s
  for (int i = 0; i < 4; ++i) {
    engine.Frame(frames[i]);
    // An unfinished window leaves the last complete value on show.
    EXPECT_EQ(meter->fpsText->text, "50") << "frame " << i;
  }
  engine.Frame(frames[4]);
  EXPECT_NEAR(meter->Fps(), 33.33f, 0.01f);
  EXPECT_EQ(meter->fpsText->text, "33");
}

TEST_F(Meter, StoppedTimeShowsZeroAndAnEmptyWindowIsRefused) {
  // With time stopped the window adds up to no time at all, and the meter must show 0 where a
  // plain division would give infinity.
  Time::SetTimeScale(0.f);
  for (int i = 0; i < 5; ++i) engine.Frame(0.02);
  EXPECT_EQ(meter->fpsText->text, "0");
  Time::SetTimeScale(1.f);
  FPSMeter* bad = GameObject::Create("Bad")->AddComponent<FPSMeter>();
  bad->fpsText = meter->fpsText;
  // A window without frames could never be completed; it is refused in the meter's first frame.
  bad->windowLength = 0;
  EXPECT_THROW(engine.Frame(0.02), std::invalid_argument);
}

// Adds a second language whose word for the key differs from the English one, so a refreshed
// caption can be told from an old one. The flat and the 3D text sit on the caption's own object,
// and both must follow it. The language manager is shared, so English is set again at the end.
class Caption : public Effects {
 protected:
  Caption() {
    LanguageManager::Instance().AddLanguage("xx", {{"goal", "TOR!"}});
    GameObject* go = GameObject::Create("Caption");
    text = go->AddComponent<Text>("");
    mesh = go->AddComponent<TextMesh>("");
    caption = go->AddComponent<LocalizationScript>();
    caption->valueKey = "goal";
  }
  ~Caption() override { LanguageManager::Instance().SetLanguage("en"); }
  Text* text = nullptr;
  TextMesh* mesh = nullptr;
  LocalizationScript* caption = nullptr;
};

TEST_F(Caption, RefreshedAtStartOnLanguageChangeAndWhenReEnabled) {
  LanguageManager::Instance().SetLanguage("en");
  Run(kFrame);
  EXPECT_EQ(text->text, "GOAL!");
  EXPECT_EQ(mesh->text, "GOAL!");
  LanguageManager::Instance().SetLanguage("xx");
  // No frame has run since the change, so the caption must have been told of it directly.
  EXPECT_EQ(text->text, "TOR!");
  EXPECT_EQ(mesh->text, "TOR!");
  // A marker that no language contains: it has to survive the disabling and vanish on enabling.
  text->text = mesh->text = "stale";
  caption->SetEnabled(false);
  EXPECT_EQ(text->text, "stale");
  caption->SetEnabled(true);
  EXPECT_EQ(text->text, "TOR!");
  EXPECT_EQ(mesh->text, "TOR!");
  Destroy(caption->gameObject());
  Run(kFrame);
  LanguageManager::Instance().SetLanguage("en");  // no listener left to reach the gone caption
}

// A goal on the real ball and physics: the first display celebrates, the fireworks burst.
class GoalOnTheBall : public BallWorld {};

TEST_F(GoalOnTheBall, GoalStartsTheFirstDisplayAndTheFireworks) {
  // This fixture is not built on Effects, so it has to clear the pointer itself.
  ShitlyAnimationScript::SAS = nullptr;
  std::vector<ShitlyAnimationScript*> displays;
  for (const char* n : {"First", "Second"}) {
    GameObject* go = GameObject::Create(n);
    go->AddComponent<MeshRenderer>(PrimitiveType::Quad)->SetEnabled(false);
    // The score text is left unset here, as is the second firework below, so a goal has to work
    // without either.
    auto* d = go->AddComponent<ShitlyAnimationScript>();
    d->images = {Texture2D::Create(2, 2)};
    auto* sound = go->AddComponent<AudioSource>();
    sound->clip = ClipSynth::GoalCheer();
    d->goalAudio = sound;
    displays.push_back(d);
  }
  GameObject* fw = GameObject::Create("Fireworks");
  auto* fire = fw->AddComponent<FireWorkControl>();
  fire->fire1 = GameObject::Create("Fire1")->AddComponent<ParticleSystem>();
  Box("Gate", {0, 1, -11}, {6, 2, 1}, true);
  BallManager* ball = MakeBall({0, 1, -8});
  // One step before the shot, so that the displays and the fireworks have started when the goal
  // comes.
  Step();
  ball->rb->SetVelocity({0, 0, -10});
  // The gate's centre is 3 units ahead of the ball, about 0.3 s at 10 units per second, so half a
  // second takes it into the gate with time to spare.
  Seconds(0.5f);
  EXPECT_EQ(displays[0]->score, 1);
  // Both displays are alive, but a goal goes to the first one alone.
  EXPECT_EQ(displays[1]->score, 0);
  EXPECT_TRUE(displays[0]->GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(displays[0]->goalAudio->isPlaying());
  EXPECT_TRUE(fire->fire1->isPlaying());
}

}  // namespace
