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
#include "platform/render/offscreen_target.h"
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
