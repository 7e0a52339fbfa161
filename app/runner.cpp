/*
 * Carries one run from the parsed options to an exit status. RunGame makes the checks that can
 * refuse the command line, opens the log and calls RunWithOpenLog, which prepares the modules,
 * loads the first scene and stays in MainLoop until something ends the run. A CliError travels on
 * to the caller once modules, engine and log are closed; other exceptions inside RunWithOpenLog
 * become status 1. ResetBestScores stands apart and needs only the preferences, no engine.
 */
#include "app/runner.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/language_choice.h"
#include "app/output_files.h"
#include "app/runner_module.h"
#include "calibration/calibration_info.h"
#include "calibration/t_pose_calibration.h"
#include "flow/best_scores.h"
#include "flow/debug_overlay.h"
#include "flow/difficulty.h"
#include "flow/duel_match.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_dump.h"
#include "platform/sensor/nuitrack.h"
#include "platform/vr/vr_runtime.h"
#include "scenes/scene_registry.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"

namespace {
// Mixes both clocks, so that two starts are unlikely to share a seed. RunWithOpenLog logs the
// result, which lets a run without a given seed be repeated.
uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The --start-scene name, checked before anything starts (the message lists the scenes).
std::string FirstScene(const Engine& engine, const Options& o) {
  if (o.startScene.empty()) return FirstSceneName();
  std::string names;
  for (auto& s : engine.scenes()) {
    if (s.name == o.startScene) return s.name;
    names += (names.empty() ? "" : ", ") + s.name;
  }
  throw CliError("unknown scene '" + o.startScene + "' for --start-scene (" + names + ")");
}

// Turns a refused path into a CliError, which ResetBestScores answers with status 2 and
// RunWithOpenLog passes on after shutting the modules down.
void OpenPreferences(const Options& o) {
  try {
    PreferencesStore::Open(o.prefsPath.empty() ? PreferencesStore::DefaultPath() : o.prefsPath);
  } catch (const PreferencesRefused& e) {
    throw CliError(e.what());
  }
}

// The command line's difficulty is kept for later runs; without one the stored one applies.
void ChooseDifficulty(const std::string& option) {
  if (option.empty())
    Difficulty::Load();
  else
    Difficulty::Set(*Difficulty::Parse(option));
}

// A log that can no longer be written ends the run as a failure.
bool LogLost() { return !GameLog::Get().WriteFailure().empty(); }

void MainLoop(Engine& engine, const Options& o, std::vector<std::unique_ptr<RunnerModule>>& modules,
              const std::function<void(Engine&)>& afterFrame) {
  for (;;) {
    // A negative limit means none. The small allowance is for a clock summed from frame times: ten
    // frames of 0.1 add up to just under 1, and without it a limit of 1 s would run an eleventh
    // frame.
    if (o.seconds >= 0 && engine.time().unscaledTime >= o.seconds - 1e-9) break;
    if (engine.quitRequested() || LogLost()) break;
    bool quit = false;
    for (auto& m : modules) quit = quit || m->WantsQuit();
    if (quit) break;
    double dt = o.frameTime;
    // Every module is asked and the last answer of 0 or more wins: answers of -1, 0.02 and 0.03
    // give a frame of 0.03 s.
    for (auto& m : modules)
      if (double want = m->NextFrameTime(); want >= 0) dt = want;
    for (auto& m : modules) m->BeforeFrame(engine);
    engine.Frame(dt);
    // The end conditions are tested only at the top of the loop, so a frame that requests quit
    // still gets its AfterFrame calls, and a recording or pacing module sees it whole.
    for (auto& m : modules) m->AfterFrame(engine);
    if (afterFrame) afterFrame(engine);
  }
}
}  // namespace

int RunGame(const Options& o) { return RunGame(o, {}); }

int ResetBestScores(const Options& o, std::FILE* in, std::FILE* out) {
  try {
    OpenPreferences(o);
  } catch (const CliError& e) {
    std::fprintf(stderr, "vrfootball: %s\n", e.what());
    return 2;
  }
  std::fputs("Clear the best scores of every mode? Type yes to confirm: ", out);
  // The prompt has no newline, so without the flush it could stay in the buffer while fgets waits.
  std::fflush(out);
  char line[64] = {};
  std::string answer = std::fgets(line, sizeof line, in) ? line : "";
  // fgets keeps the line's end, so "yes\r\n" has to be cut to "yes". Case and leading blanks
  // count: "Yes" keeps the scores, as does end of input, which leaves the answer empty.
  while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back())))
    answer.pop_back();
  if (answer != "yes" && answer != "y") {
    std::fputs("\nvrfootball: the best scores are kept\n", out);
    return 0;
  }
  BestScores::Reset();
  std::fputs("vrfootball: best scores cleared\n", out);
  return 0;
}

// Runs the game with the log already open; the engine and the modules are gone when it returns,
// so what their teardown logs still reaches the log.
static int RunWithOpenLog(const Options& o, const std::function<void(Engine&)>& afterFrame,
                          Engine& engine, const std::string& first,
                          const LaunchSettings& settings) {
  // The modules are destroyed on return, while the caller still holds the engine that their
  // Shutdown needs.
  auto modules = MakeModules(o);
  int status = 0;
  try {
    for (auto& m : modules) m->ReadInput(o);
    OpenPreferences(o);
    ChooseLanguage(o.language);
    ChooseDifficulty(o.difficulty);
    // Only the presence of a seed is tested, so a given 0 is used as it is. Seeding comes before
    // Setup and the scene load so that random draws made there follow the seed too.
    uint64_t seed = o.seed ? *o.seed : ClockSeed();
    Random::InitState(seed);
    Debug::Log("engine: seed " + std::to_string(seed));
    PrepareFirstScene(settings);
    DebugOverlay::Show(o.debugOverlay);
    for (auto& m : modules) m->Setup(engine, o);
    engine.LoadSceneNow(first);
    MainLoop(engine, o, modules, afterFrame);
    for (auto& m : modules) m->Finish(engine);
    // Reached only when the loop and every Finish ended without an exception; the modules are not
    // shut down yet, so their systems are still in the engine.
    if (!o.dumpScene.empty()) WriteSceneDump(o.dumpScene);
  } catch (const CliError&) {
    // Shutdown also reaches modules whose Setup never ran, for example when ReadInput refused a
    // script. Each module must bear that, as SystemModule does by returning when it has no system.
    for (auto& m : modules) m->Shutdown(engine);
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("engine: error: ") + e.what());
    std::fprintf(stderr, "vrfootball: %s\n", e.what());
    status = 1;
  }
  for (auto& m : modules) m->Shutdown(engine);
  return status;
}

int RunGame(const Options& o, const std::function<void(Engine&)>& afterFrame) {
  CheckRunEnds(o);
  auto engine = std::make_unique<Engine>();
  const LaunchSettings settings = LaunchSettingsOf(o);
  RegisterScenes(*engine, settings);
  const std::string first = FirstScene(*engine, o);
  CheckOutputFiles(o);
  // Removed before the log opens but reported after it, so that the messages land in the log file.
  const std::vector<std::string> leftovers = RemoveLeftoverTemporaries(o);
  if (!o.logPath.empty()) {
    if (std::string why = GameLog::Get().OpenFile(o.logPath); !why.empty()) {
      std::fprintf(stderr, "vrfootball: cannot write the log to %s: %s\n", o.logPath.c_str(),
                   why.c_str());
      return 1;
    }
  }
  for (const std::string& path : leftovers)
    Debug::Log("engine: removed the temporary file " + path + " a run left behind");
  int status = 0;
  try {
    status = RunWithOpenLog(o, afterFrame, *engine, first, settings);
  } catch (const CliError&) {
    // The engine goes before the log is closed, here as on the normal path, so that its last
    // messages are still written.
    engine.reset();
    if (!o.logPath.empty()) GameLog::Get().CloseFile();
    throw;
  }
  engine.reset();
  // MainLoop merely stops when the log is lost, without throwing, so the failure becomes status 1
  // here, even after an otherwise normal run.
  if (!o.logPath.empty() && !GameLog::Get().CloseFile()) {
    std::fprintf(stderr, "vrfootball: %s\n", GameLog::Get().WriteFailure().c_str());
    status = 1;
  }
  return status;
}

// Class-wide state added elsewhere that outlives a run needs its reset here as well. The seed, the
// preferences and the debug overlay are not in the list because RunWithOpenLog sets them anew for
// each run.
void ResetGameState() {
  AndroidStandIn::Reset();
  GameModeParams::ResetFlags();
  LoadNextSceneTimed::ResetFlags();
  GameMode::Reset();
  DuelMatch::Reset();
  CurrentUserTracker::ResetState();
  NuitrackManager::ResetClassState();
  NuitrackLoader::Reset();
  TPoseCalibration::ResetClassState();
  CalibrationInfo::ResetClassState();
  VrRuntime::Reset();
  nuitrack::Nuitrack::SetRuntime(nullptr);
}
