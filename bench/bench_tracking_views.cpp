// The cost of one sensor frame in the game with the calibration view closed (skeleton, hands,
// gestures and issues only) and open (the image modules switched on: depth, user and colour
// pictures made, copied by the sensor manager and turned into the two textures).
#include <benchmark/benchmark.h>

#include "app/player/virtual_player.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/sensor/nuitrack.h"
#include "platform/sensor/sim_runtime.h"
#include "sensorlink/back_texture_creator.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"

namespace {

void BM_SensorFrameInTheGame(benchmark::State& state) {
  const bool viewOpen = state.range(0) != 0;
  GameLog::Get().SetMuted(true);
  AndroidStandIn::Reset();
  NuitrackLoader::Reset();
  NuitrackManager::ResetClassState();
  CurrentUserTracker::ResetState();
  AndroidSettings android;
  android.initAnswer = InitAnswer::Parse("ok");
  android.answerDuringCall = true;
  AndroidStandIn::Configure(android);
  auto sim = std::make_shared<nuitrack::SimulatedRuntime>();
  sim->SetUserSource(std::make_shared<VirtualPlayer>());
  nuitrack::Nuitrack::SetRuntime(sim);
  {
    Engine engine;
    GameObject::Create("CurrentUserTracker")->AddComponent<CurrentUserTracker>();
    auto* manager = GameObject::Create("NuitrackManager")->AddComponent<NuitrackManager>();
    manager->depthModuleOn = manager->colorModuleOn = manager->userTrackerModuleOn = false;
    GameObject::Create("BackTexture")->AddComponent<BackTextureCreator>()->userColorizeEnable =
        true;
    for (int i = 0; i < 20 && !manager->nuitrackInitialized; ++i) engine.Frame(1 / 30.0);
    if (viewOpen) manager->DepthModuleStart();
    for (auto _ : state) engine.Frame(1 / 30.0);  // one sensor frame each
    state.counters["frames"] = static_cast<double>(sim->framesDelivered());
  }
  nuitrack::Nuitrack::SetRuntime(nullptr);
  NuitrackManager::ResetClassState();
  CurrentUserTracker::ResetState();
  AndroidStandIn::Reset();
  NuitrackLoader::Reset();
  state.SetLabel(viewOpen ? "calibration view open" : "calibration view closed");
}
BENCHMARK(BM_SensorFrameInTheGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
