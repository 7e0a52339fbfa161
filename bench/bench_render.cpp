// Frame time of the renderer for the demo scene at 1280 x 720, headless on Mesa (llvmpipe
// here: a figure for comparison between builds, not the phone's GPU).
#include <benchmark/benchmark.h>

#include "app/window/view_painter.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/headless_context.h"
#include "platform/render/offscreen_target.h"
#include "scenes/demo_scene.h"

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

void BM_RenderDemoScene(benchmark::State& state) {
  DemoPicture p;
  const bool stereo = state.range(0) != 0;
  p.target.Bind();
  for (auto _ : state) {
    p.engine.Frame(1.0 / 60.0);
    PaintView(p.renderer, {0, 0, 1280, 720}, stereo);
    glFinish();
  }
  state.counters["drawCalls"] = p.renderer.lastSceneDrawCalls();
}
BENCHMARK(BM_RenderDemoScene)->Arg(0)->Arg(1)->ArgName("stereo")->Unit(benchmark::kMillisecond);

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
