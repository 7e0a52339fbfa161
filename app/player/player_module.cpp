/*
 * Connects a script, a recording, the keyboard or a bot-driven person to the sensor, headset and
 * screen inputs of the engine. ReadInput loads the script or recording and rejects bad options;
 * Setup then builds the sensor runtime, picks its source of users, wraps that source when
 * recording, and registers the module. BeforeFrame issues presses, OnInput sets the head pose,
 * advances the motion sensors and writes the frame's record, and AfterFrame ends a replay. Presses
 * gather in pressesThisFrame_ until OnInput records and clears them, while quit_ carries the wish
 * to stop. Shutdown detaches what Setup attached.
 */
#include "app/player/player_module.h"

#include <algorithm>

#include "app/window/display.h"
#include "app/window/keyboard_player.h"
#include "app/window/keys_help.h"
#include "app/window/kick_charge_bar.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/sensor/nuitrack.h"
#include "platform/sensor/scene_mapping.h"
#include "platform/ui/ui_input.h"
#include "platform/vr/motion_sensors.h"
#include "platform/vr/vr_runtime.h"

std::string ResolvePlayer(const Options& options) {
  if (!options.player.empty()) return options.player;
  if (options.role == "viewer") return "none";  // a viewer watches the player it follows
  return options.headless || !DisplayAvailable() ? "bot" : "keyboard";
}

PlayerModule::PlayerModule() = default;
PlayerModule::~PlayerModule() = default;

namespace {
// What the Android side answers the library load (--library-load).
InitAnswer LibraryAnswer(const Options& o) {
  try {
    return InitAnswer::Parse(o.libraryLoad);
  } catch (const std::exception&) {
    throw CliError("bad value '" + o.libraryLoad + "' for --library-load");
  }
}

void ConfigureAndroid(const Options& o) {
  AndroidSettings a;
  a.initAnswer = LibraryAnswer(o);
  a.answerDelaySeconds = 0;  // the answer still comes from the Android thread, without a stall
  AndroidStandIn::Reset();
  AndroidStandIn::Configure(a);
}

// The phone's screen as the game reads it this frame, and back.
void ReadScreen(EngineFrameRecord& f) {
  using R = EngineFrameRecord;
  // The count is capped before it is narrowed to a byte, because the recording's reader refuses a
  // frame with more than kMaxTouches fingers.
  f.touches = static_cast<uint8_t>(std::min<int>(Input::touchCount(), R::kMaxTouches));
  f.pointer = static_cast<uint8_t>((Input::GetMouseButton(0) ? R::kPointerHeld : 0) |
                                   (Input::GetMouseButtonDown(0) ? R::kPointerDown : 0) |
                                   (Input::GetMouseButtonUp(0) ? R::kPointerUp : 0));
}

void FeedScreen(const EngineFrameRecord& f) {
  using R = EngineFrameRecord;
  InputFeed::SetTouchCount(f.touches);
  const bool held = f.pointer & R::kPointerHeld;
  // Both edges in one frame leave their order open, and the held bit settles it. Not held at the
  // end means down then up, which is fed as a tap. Held means released and pressed again, so the
  // release goes in first and the last line adds the press.
  if ((f.pointer & R::kPointerDown) && (f.pointer & R::kPointerUp)) {
    if (!held) {
      InputFeed::Tap(Input::mousePosition());
      return;
    }
    InputFeed::SetMouseButton(0, false);  // up, then down again within the frame
  }
  InputFeed::SetMouseButton(0, held);
}
}  // namespace

void PlayerModule::ReadInput(const Options& o) {
  // The answer is dropped: this call is here so that a bad value throws before anything is set up.
  // ConfigureAndroid parses the value again.
  LibraryAnswer(o);
  const std::string& p = o.player;
  try {
    // rfind with position 0 tests for a prefix. Both prefixes have seven characters, so substr(7)
    // leaves the path: "script:a.txt" gives "a.txt". Other values load nothing here.
    if (p.rfind("script:", 0) == 0)
      script_ = std::make_unique<ScriptRunner>(LoadScript(p.substr(7)));
    else if (p.rfind("replay:", 0) == 0)
      replay_ = std::make_unique<Recording>(ReadRecording(p.substr(7)));
  } catch (const ScriptError& e) {
    throw CliError(std::string("bad player script: ") + e.what());
  } catch (const RecordingError& e) {
    throw CliError(std::string("refused recording: ") + e.what());
  }
}

void PlayerModule::Setup(Engine& engine, const Options& o) {
  engine_ = &engine;
  scriptEndsRun_ = o.seconds < 0;  // --seconds says how long the run lasts
  ConfigureAndroid(o);
  VrSettings vr;
  vr.displayAvailable = o.vrDisplay;
  VrRuntime::Configure(vr);
  MotionSettings motion;
  // Derived from the run's seed, so equal seeds give equal sensor noise settings, while the value
  // still differs from the seed itself.
  motion.seed = Random::seed() ^ 0x6d6f74696f6eull;
  MotionSensors::Configure(motion);

  runtime_ = std::make_shared<nuitrack::SimulatedRuntime>();
  if (!PreferencesStore::path().empty())  // a chosen forward direction survives a restart
    runtime_->KeepConfigIn(nuitrack::SimConfigFile(
        nuitrack::SimConfigFile::BesidePreferences(PreferencesStore::path())));
  player_ = std::make_shared<VirtualPlayer>();
  crowd_ = std::make_shared<Crowd>();
  crowd_->Add(player_);
  if (!script_ && !replay_) ReadInput(o);  // a module set up without the runner
  std::shared_ptr<nuitrack::UserSource> source;
  if (replay_)
    source = std::make_shared<ReplaySource>(*replay_);
  else if (o.player != "none")
    source = crowd_;  // the bot, the script, the keyboard and the default run move the player
  if (ResolvePlayer(o) == "keyboard") {
    keyboard_ = std::make_unique<KeyboardPlayer>();
    keyboard_->maxYawDeg = VirtualPlayer::kMaxHeadYaw;
    keyboard_->maxPitchDeg = VirtualPlayer::kMaxHeadPitch;
    // An empty script: this runner serves only for Perform, which PollKeyboard calls with the
    // actions made from keys.
    keyboardRunner_ = std::make_unique<ScriptRunner>(PlayerScript{"keyboard", {}});
    KeysHelp::Create()->askTPose = askTPose_;
    chargeBar_ = KickChargeBar::Create(keyboard_.get());
  }
  if (!o.recordPath.empty()) {
    try {
      writer_ = std::make_unique<RecordingWriter>(o.recordPath, runtime_->settings().fps);
    } catch (const RecordingError& e) {
      throw CliError(e.what());
    }
    // The wrapper and the file header use the same rate, so a replay turns a time into the same
    // frame index that was recorded. For "none" the inner source is null, which RecordingSource
    // accepts.
    source = std::make_shared<RecordingSource>(source, *writer_, runtime_->settings().fps);
  }
  runtime_->SetUserSource(source);
  nuitrack::Nuitrack::SetRuntime(runtime_);
  engine.AddSystem(this);
  // Set last, so that Shutdown does not remove a system that was not added, as when the recording
  // could not be opened above.
  added_ = true;
}

double PlayerModule::Now() const { return engine_ ? engine_->time().unscaledTime : 0.0; }

std::optional<Vector3> PlayerModule::ScenePoint(const std::string& objectName) {
  GameObject* go = GameObject::Find(objectName);
  if (!go) return std::nullopt;
  return SceneMapping::Current().ToRoom(go->transform()->position());
}

// The visitor (user 2) is made at his first call, out of view beside his spot; he walks in
// (and out) as the player does, and steps from spot to spot once in.
void PlayerModule::Visitor(double t, bool come, float dx, float dz) {
  t = std::max(t, visitorNext_);  // his actions stay in time order
  if (!come) {
    if (visitor_ && visitorIn_) visitor_->Leave(t);
    visitorIn_ = false;
    return;
  }
  // Measured from the player's home, not from where he stands now.
  const Vector3 spot = player_->settings().home + Vector3{dx, 0, dz};
  if (!visitor_) {
    PlayerSettings s;
    s.userId = player_->settings().userId + 1;
    s.home = spot;
    s.inViewAtStart = false;
    visitor_ = std::make_shared<VirtualPlayer>(s);
    crowd_->Add(visitor_);
    // Starting at the spot makes the difference below zero, so the first call walks him in without
    // a step.
    visitorAt_ = spot;
  }
  if (!visitorIn_) {
    visitor_->Enter(t);
    visitorIn_ = true;
    // A step has to wait until the walk in is over, so its time moves on by distance over speed.
    t += VirtualPlayer::kOutOfView / VirtualPlayer::kWalkSpeed;
  }
  const Vector3 d = spot - visitorAt_;
  // Step takes a displacement, not a target. Going from an offset of 1 m to one of 1.5 m gives a
  // step of 0.5 m; a repeated call with the same offset gives none.
  if (Vec3::Magnitude(d) > 1e-4f) visitor_->Step(t, d.x, d.z);
  visitorAt_ = spot;
  visitorNext_ = t;
}

// The UI is tried first and the scene handler, if set, only when that fails. Only a press that hit
// something is kept for the recording.
bool PlayerModule::Press(const std::string& objectName) {
  if (!UiInput::Press(objectName) && !(scenePress_ && scenePress_(objectName))) return false;
  pressesThisFrame_.push_back(objectName);
  return true;
}

// The cursor moves forward only, which works because ParseRecording demands rising frame counts.
// With records for frames 3 and 5, asking for 4 stops at 5 and returns null; asking for 5, even
// twice, returns that record.
const EngineFrameRecord* PlayerModule::ReplayRecord(int frameCount) {
  const auto& frames = replay_->frames;
  while (replayNext_ < frames.size() && frames[replayNext_].frameCount < frameCount) ++replayNext_;
  if (replayNext_ >= frames.size() || frames[replayNext_].frameCount != frameCount) return nullptr;
  return &frames[replayNext_];
}

void PlayerModule::BeforeFrame(Engine& engine) {
  if (replay_) {
    if (const EngineFrameRecord* f = ReplayRecord(engine.time().frameCount)) {
      for (const std::string& name : f->presses) Press(name);
      if (f->quit) quit_ = true;
    }
  } else if (script_) {
    script_->Update(*this);
    const double end = script_->EndTime();
    // A negative end time does not stop the run. The small tolerance absorbs rounding in the
    // summed clock, and the quit_ test keeps the message from being logged again.
    if (scriptEndsRun_ && end >= 0 && Now() >= end - 1e-9 && !quit_) {
      Debug::Log("engine: player script " + script_->source() + " is over; the run ends " +
                 Fmt::Fixed(ScriptRunner::kAfterLastAction, 0) + " s after its last action");
      quit_ = true;
    }
  }
}

void PlayerModule::AfterFrame(Engine& engine) {
  if (replay_ && !replay_->frames.empty() &&
      engine.time().frameCount > replay_->frames.back().frameCount)
    quit_ = true;
}

// Turns this frame's keys into actions of the virtual player (the window fed Input before).
void PlayerModule::PollKeyboard() {
  // A play scene starts looking down at the ball at the feet (0.5 m ahead, 73 degrees under
  // the horizon), with the goal a turn of the mouse up.
  const std::string& scene = SceneManager::activeSceneName();
  // The look is set once on entering a scene; doing it on each poll would undo the player's own
  // turns of the head.
  if (scene != keyboardScene_) {
    keyboardScene_ = scene;
    if (scene == "freeScene" || scene == "arcadeScene") keyboard_->SetLook(0.f, kLookAtTheBall);
  }
  const double now = Now();
  auto present = [this](const std::string& name) { return ScenePoint(name).has_value(); };
  for (const std::string& line :
       keyboard_->Poll(now, Vector2(Screen::width(), Screen::height()), present))
    for (const ScriptAction& a : ParseScript(line, "keyboard").actions)
      keyboardRunner_->Perform(a, *this);
}

// Keys are handled first, so their actions are in place before the head is asked for its pose. The
// motion sensors and the record follow, since both read the pose back from VrRuntime. A replayed
// frame without a record leaves the pose as it was.
void PlayerModule::OnInput() {
  if (keyboard_) PollKeyboard();
  const double now = Now();
  const float dt = static_cast<float>(now - lastTime_);
  lastTime_ = now;
  if (replay_) {
    if (const EngineFrameRecord* f = ReplayRecord(engine_->time().frameCount)) {
      VrRuntime::SetHeadPose(f->headPosition, f->headRotation);
      FeedScreen(*f);
    }
  } else {
    VirtualPlayer::Head h = player_->HeadAt(now);
    const SceneMapping& m = SceneMapping::Current();
    VrRuntime::SetHeadPose(m.ToScene(h.position), m.HeadsetRotation(h.rotation));
  }
  MotionSensors::Advance(VrRuntime::HeadRotation(), dt);
  if (writer_) {
    EngineFrameRecord f;
    f.frameCount = engine_->time().frameCount;
    f.time = now;
    f.headPosition = VrRuntime::HeadPosition();
    f.headRotation = VrRuntime::HeadRotation();
    f.quit = quit_;
    f.presses = pressesThisFrame_;
    ReadScreen(f);
    writer_->Write(f);
  }
  // Cleared even without a writer, or the list would grow through the run. A press made after this
  // point belongs to the next record.
  pressesThisFrame_.clear();
}

void PlayerModule::Finish(Engine& engine) {
  (void)engine;
  // A write failure leaves here as an exception; the Close in Shutdown swallows it instead.
  if (writer_) writer_->Close();
}

void PlayerModule::Shutdown(Engine& engine) {
  if (KickChargeBar* bar = chargeBar_.get()) bar->keys = nullptr;  // the keys go with this module
  if (added_) engine.RemoveSystem(this);
  added_ = false;
  if (writer_) {
    try {
      // Does nothing after a successful Finish, and completes the file when Finish was not
      // reached.
      writer_->Close();
    } catch (const RecordingError&) {
    }
  }
  AndroidStandIn::JoinAnswerThreads();
  if (runtime_) runtime_->SetUserSource(nullptr);
  if (runtime_) runtime_->FlushConfig();
}
