// Frame time of the renderer at 1280 x 720, headless on Mesa (llvmpipe here: a figure for
// comparison between builds, not the phone's GPU): the demo scene, and the pitch of the play
// scenes seen from the player's eyes with a ball at his feet.
#include <benchmark/benchmark.h>

#include "app/window/view_painter.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/headless_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/demo_scene.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"

namespace {
struct DemoPicture {
  Engine engine;
  HeadlessContext context;
  GlRenderer renderer;
  OffscreenTarget target{1280, 720};
  DemoPicture() {
    GameLog::Get().SetMuted(true);
    RegisterDemoScenes(engine);
    engine.LoadSceneNow("demoScene");
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
  }
};

// One frame of the picture's scene and its view a round, mono or stereo by the argument.
template <class Picture>
void RenderFrames(benchmark::State& state) {
  Picture p;
  const bool stereo = state.range(0) != 0;
  p.target.Bind();
  for (auto _ : state) {
    p.engine.Frame(1.0 / 60.0);
    PaintView(p.renderer, {0, 0, 1280, 720}, stereo);
    glFinish();
  }
  state.counters["drawCalls"] = p.renderer.lastSceneDrawCalls();
}

void BM_RenderDemoScene(benchmark::State& state) { RenderFrames<DemoPicture>(state); }
BENCHMARK(BM_RenderDemoScene)->Arg(0)->Arg(1)->ArgName("stereo")->Unit(benchmark::kMillisecond);

// The pitch (grass, goal, net, boards and what the scenes' renderers draw of them) with a
// ball on the spot, from where the player's eyes are, looking at the goal.
struct PitchPicture {
  Engine engine;
  PhysicsWorld world;
  HeadlessContext context;
  GlRenderer renderer;
  OffscreenTarget target{1280, 720};
  PitchPicture() {
    GameLog::Get().SetMuted(true);
    engine.AddSystem(&world);
    engine.RegisterScene("pitch", [] {
      using namespace PitchLayout;
      GameObject* sun = GameObject::Create("Directional Light");
      sun->transform()->SetRotation(Quat::Euler(50, -30, 0));
      sun->AddComponent<Light>();
      Pitch::Build();
      Pitch::BallTemplate().Instantiate({0, kGrassY + Pitch::kBallRadius, kBallSpotZ},
                                        Quat::identity);
      GameObject* eye = GameObject::Create("Eye");
      eye->tag = "MainCamera";
      eye->transform()->SetPosition({0, kGrassY + 1.65f, kPlayerZ});
      eye->transform()->LookAt(Vector3{0, kGrassY + 0.8f, kGoalLineZ});
      eye->AddComponent<Camera>();
    });
    engine.LoadSceneNow("pitch");
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
  }
  ~PitchPicture() { engine.RemoveSystem(&world); }
};

void BM_RenderPitch(benchmark::State& state) { RenderFrames<PitchPicture>(state); }
BENCHMARK(BM_RenderPitch)->Arg(0)->Arg(1)->ArgName("stereo")->Unit(benchmark::kMillisecond);

// What a results screen reads: a canvas of 24 lines of a table over 6 captions in the scene,
// on a lawn.
void BuildTexts() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0.f, 1.6f, -6.f});
  cam->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>();
  GameObject* lawn = GameObject::Create("Lawn");
  lawn->AddComponent<MeshRenderer>(PrimitiveType::Plane)
      ->sharedMaterial()
      ->SetColor({0.2f, 0.55f, 0.2f, 1.f});
  GameObject* canvas = GameObject::Create("TextsCanvas");
  canvas->AddComponent<Canvas>()->referenceHeight = 720;
  canvas->AddComponent<RectTransform>();
  for (int i = 0; i < 24; ++i) {
    GameObject* line = GameObject::Create("Line" + std::to_string(i), canvas->transform());
    line->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0.f, -40.f - 26.f * i}, {520, 26});
    line->AddComponent<Text>("Shot " + std::to_string(i + 1) + "   kick speed 87 km/h   points 120")
        ->fontSize = 22;
  }
  for (int i = 0; i < 6; ++i) {
    GameObject* go = GameObject::Create("Caption" + std::to_string(i));
    go->transform()->SetPosition({-3.f + 1.2f * i, 1.5f, 0.f});
    go->AddComponent<TextMesh>("Free play")->characterSize = 0.3f;
  }
}

struct TextsPicture {
  Engine engine;
  HeadlessContext context;
  GlRenderer renderer;
  OffscreenTarget target{1280, 720};
  TextsPicture() {
    GameLog::Get().SetMuted(true);
    engine.RegisterScene("texts", BuildTexts);
    engine.LoadSceneNow("texts");
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
  }
};

void BM_RenderTexts(benchmark::State& state) { RenderFrames<TextsPicture>(state); }
BENCHMARK(BM_RenderTexts)->Arg(0)->Arg(1)->ArgName("stereo")->Unit(benchmark::kMillisecond);

void BM_ScreenshotReadback(benchmark::State& state) {
  DemoPicture p;
  p.target.Bind();
  for (auto _ : state) {
    PaintView(p.renderer, {0, 0, 1280, 720}, false);
    benchmark::DoNotOptimize(p.target.ReadPixels());
  }
}
BENCHMARK(BM_ScreenshotReadback)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
