// The aiming mark on a real physics world: the lit button, the ring's progress, the hidden
// mark of a switched-off gaze.
#include "scenes/gaze_reticle.h"

#include <gtest/gtest.h>

#include "flow/button_pusher_control.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "sensorlink/game_mode_params.h"
#include "tutorial/tutorial_script.h"

namespace {
// A power of two, so sums of frames are exact in binary floating point and the dwell comes out at
// exact fractions, such as 6 * 0.125 = 0.75.
constexpr float kFrame = 0.125f;
const Color kNavy{0.05f, 0.1f, 0.3f, 1.f};

class Reticle : public testing::Test {
 protected:
  // The mode flags are static and outlive a test, so each test sets them again here. The gaze, its
  // slider and its mask are wired before the first frame runs.
  Reticle() {
    engine.AddSystem(&world);
    GameModeParams::NoSensor = true;
    TutorialScript::TutorialActivation = false;
    GameObject* sliderObject = GameObject::Create("Slider");
    GameObject::Create("Marker", sliderObject->transform());
    GameObject* camera = GameObject::Create("Camera");
    gaze = camera->AddComponent<ButtonPusherControl>();
    gaze->slider = sliderObject->AddComponent<Slider>();
    gaze->mask = LayerMask::GetMask({"UI", "empty"});
    reticle = camera->AddComponent<GazeReticle>();
    reticle->gaze = gaze;
  }
  // Members are destroyed in reverse order, the world before the engine, so the engine has to let
  // go of the world first.
  ~Reticle() override { engine.RemoveSystem(&world); }

  // A button-sized target 5 m ahead, facing the gaze. Its layer must be in the gaze's mask for the
  // gaze to meet it.
  MeshRenderer* Box(const std::string& name, float x, int layer) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({x, 0.f, 5.f});
    go->AddComponent<BoxCollider>()->SetSize({1.f, 1.f, 0.1f});
    go->layer = layer;
    auto* box = go->AddComponent<MeshRenderer>(PrimitiveType::Box);
    box->material()->SetColor(kNavy);
    return box;
  }
  void LookAt(const Component* c) { gaze->transform()->LookAt(c->transform()->position()); }
  void LookAway() { gaze->transform()->SetRotation(Quat::Euler(0, 180, 0)); }
  // The small slack keeps rounding from adding a frame: 0.75 gives t = 0 to 0.625, six frames, and
  // kFrame gives exactly one.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Frame(kFrame);
  }
  int GoldTicks() const {
    int n = 0;
    for (Image* img : engine.FindObjectsOfType<Image>())
      if (img->gameObject()->name == "ReticleTick" && img->color == GazeReticle::kTickDone) ++n;
    return n;
  }
  // Null until the canvas exists, so callers run a frame first. It has to find the canvas while
  // inactive too.
  GameObject* Canvas() const {
    for (GameObject* go : engine.objects())
      if (go->name == "ReticleCanvas") return go;
    return nullptr;
  }

  Engine engine;
  PhysicsWorld world;
  ButtonPusherControl* gaze = nullptr;
  GazeReticle* reticle = nullptr;
};

TEST_F(Reticle, TheAimedButtonIsLitUntilTheGazeLeaves) {
  MeshRenderer* plain = Box("Plain", -2, 5);
  MeshRenderer* other = Box("Other", 2, 5);
  LookAt(plain);
  Run(0.5f);
  EXPECT_EQ(reticle->lit(), plain->gameObject());
  const Color lit = plain->material()->color();
  // Navy's channels add up to 0.45, so the lit colour must add up to more than 0.95.
  EXPECT_GT(lit.r + lit.g + lit.b, kNavy.r + kNavy.g + kNavy.b + 0.5f) << "brighter";
  EXPECT_EQ(other->material()->color(), kNavy);
  LookAt(other);
  Run(kFrame);
  EXPECT_EQ(reticle->lit(), other->gameObject());
  EXPECT_EQ(plain->material()->color(), kNavy) << "its own colour back";
  LookAway();
  Run(kFrame);
  EXPECT_EQ(reticle->lit(), nullptr);
  EXPECT_EQ(other->material()->color(), kNavy);
}

TEST_F(Reticle, TheRingFillsWithTheDwellAndEmptiesAfterThePress) {
  MeshRenderer* plain = Box("Plain", 0, 5);
  LookAway();
  Run(kFrame);
  EXPECT_EQ(GoldTicks(), 0) << "nothing aimed at";
  LookAt(plain);
  Run(0.75f);  // half the dwell of 1.5 s
  // Six frames of 0.125 s are 0.75 s, and 0.75 / 1.5 = 0.5.
  EXPECT_FLOAT_EQ(reticle->progress(), 0.5f);
  EXPECT_EQ(GoldTicks(), GazeReticle::kTicks / 2);
  // Five more frames bring the dwell to 1.375 s, about 0.92 of the whole, one frame short of the
  // press.
  Run(0.625f);
  EXPECT_GT(GoldTicks(), GazeReticle::kTicks * 3 / 4);
  Run(kFrame);  // pressed: the dwell starts again
  EXPECT_EQ(GoldTicks(), 0);
}

// A blocker on the "empty" layer stops the gaze but is no button.
TEST_F(Reticle, TheEmptyLayerIsNotLit) {
  MeshRenderer* blocker = Box("Blocker", 0, LayerMask::NameToLayer("empty"));
  LookAt(blocker);
  Run(0.5f);
  // Shows that the gaze does hit the blocker, so the missing highlight comes from its layer and
  // not from a miss.
  EXPECT_EQ(gaze->aimed(), blocker->gameObject());
  EXPECT_EQ(reticle->lit(), nullptr);
  EXPECT_EQ(blocker->material()->color(), kNavy);
}

TEST_F(Reticle, HiddenWhileTheGazeIsOff) {
  Run(kFrame);
  ASSERT_NE(Canvas(), nullptr);
  EXPECT_TRUE(Canvas()->activeSelf());
  gaze->SetEnabled(false);
  // The mark follows the gaze's enabled state during a frame, so each switch needs one before the
  // check.
  Run(kFrame);
  EXPECT_FALSE(Canvas()->activeSelf());
  gaze->SetEnabled(true);
  Run(kFrame);
  EXPECT_TRUE(Canvas()->activeSelf());
}
}  // namespace
