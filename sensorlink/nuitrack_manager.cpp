/*
 * Drives the sensor runtime from the engine's callbacks and passes its frames on. Awake starts a
 * coroutine that gathers the permissions; FirstStart then loads the libraries, and NuitrackInit
 * creates the modules, runs the runtime and subscribes the handlers. From then on Update pumps the
 * runtime, which calls the Handle methods, and these replace the stored frame and raise the
 * class-wide event. Modules, frames and picture requests are static, while the last applied switch
 * values belong to the instance, so a stop has to undo the switches before it drops the modules.
 */
#include "sensorlink/nuitrack_manager.h"

#include <array>
#include <utility>

#include "platform/android/android_bridge.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_loader.h"

using nuitrack::Nuitrack;

namespace {
const char* PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
  }
  return "unknown";
}

// Platforms where the runtime's neural-network skeletonization runs: the Windows and Linux
// desktop players and the development editor. Of these the game knows the Linux player.
bool SupportsNuitrackAi(RuntimePlatform p) { return p == RuntimePlatform::LinuxPlayer; }

// Lets go of the stored frame; raises nothing. The frame is not disposed: the runtime (and a
// reader that took a handle) may still hold it.
template <class T>
void Drop(std::shared_ptr<const T>& frame) {
  frame.reset();
}

// Stores the incoming frame: a handle on it when it is shared (every runtime frame), else a
// copy.
template <class T>
void Store(std::shared_ptr<const T>& slot, const T& incoming) {
  Drop(slot);
  slot = nuitrack::SharedFrame::Share(incoming);
  if (!slot) slot = incoming.Clone();
}
}  // namespace

// --- class-wide --------------------------------------------------------------------------

NuitrackManager::PictureRequest::PictureRequest(Picture kind) : kind_(kind), held_(true) {
  ++pictureRequests_[static_cast<size_t>(kind)];
}

// The count moves with the request: the source is left not held, so its destructor does not lower
// a count that the new object now answers for.
NuitrackManager::PictureRequest::PictureRequest(PictureRequest&& other) noexcept
    : kind_(other.kind_), held_(std::exchange(other.held_, false)) {}

NuitrackManager::PictureRequest& NuitrackManager::PictureRequest::operator=(
    PictureRequest&& other) noexcept {
  // Gives back its own request before taking the other's: a held Depth request assigned a held
  // Color one lowers the Depth count by one and leaves the Color count as it was. Without the self
  // check, Release would give up the very request being moved.
  if (this != &other) {
    Release();
    kind_ = other.kind_;
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

// Clearing held_ makes a second call do nothing, so an explicit Release followed by the destructor
// lowers the count once.
void NuitrackManager::PictureRequest::Release() {
  if (held_) --pictureRequests_[static_cast<size_t>(kind_)];
  held_ = false;
}

bool NuitrackManager::PictureWanted(Picture kind) {
  if (pictureRequests_[static_cast<size_t>(kind)] > 0) return true;
  switch (kind) {
    case Picture::Depth:
      return onDepthUpdate.Count() > 0;
    case Picture::Color:
      return onColorUpdate.Count() > 0;
    case Picture::User:
      return false;
  }
  return false;
}

// Works the switches out afresh before each pump instead of when a request or subscription
// changes, so newly created modules get them as well.
void NuitrackManager::ApplyPictureSwitches() {
  if (depthSensor_) depthSensor_->drawPictures = PictureWanted(Picture::Depth);
  if (colorSensor_) colorSensor_->drawPictures = PictureWanted(Picture::Color);
  if (userTracker_) userTracker_->drawPictures = PictureWanted(Picture::User);
}

NuitrackManager* NuitrackManager::Instance() {
  NuitrackManager* m = instance_.Get(SingletonCreate::Yes, "NuitrackManager");
  if (m) DontDestroyOnLoad(m->gameObject());
  return m;
}

// Disposes the stored frames and lets go of the module handles.
void NuitrackManager::DropFramesAndModules() {
  Drop(depthFrame_);
  Drop(colorFrame_);
  Drop(userFrame_);
  Drop(skeletonData_);
  Drop(handTrackerData_);
  depthSensor_.reset();
  colorSensor_.reset();
  userTracker_.reset();
  skeletonTracker_.reset();
  gestureRecognizer_.reset();
  handTracker_.reset();
}

void NuitrackManager::ResetClassState() {
  DropFramesAndModules();
  currentHands_.reset();
  sensorConnected = false;
  instance_.Set(nullptr);
}

NuitrackInitState NuitrackManager::InitState() { return NuitrackLoader::initState.load(); }

// A network sensor passes whatever the load gave: with VicoVR even INIT_NUITRACK_SERVICE_ERROR
// lets the start go ahead, while with none only INIT_OK does.
bool NuitrackManager::IsNuitrackLibrariesInitialized() const {
  return initState.load() == INIT_OK || wifiConnect != WifiConnect::none;
}

int NuitrackManager::GetAndroidAPILevel() {
  return AndroidJavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT");
}

// --- creation and the first start ---------------------------------------------------------

void NuitrackManager::Awake() {
  // The first manager keeps the slot; a later one does not displace it, and OnDestroy empties the
  // slot only for its holder.
  if (!instance_.held()) instance_.Set(this);
  DontDestroyOnLoad(gameObject());
  if (asyncInit) {
    asyncInit = false;
    Debug::LogWarning("Async Init is not supported for Android");
  }
  StartCoroutine(AndroidStart());
}

// A refused permission is asked for again every frame until it is granted.
Routine NuitrackManager::AndroidStart() {
  std::vector<const char*> permissions{Permission::ExternalStorageWrite,
                                       Permission::ExternalStorageRead, Permission::CoarseLocation};
  // Level 26 asks for three permissions, level 27 and up for the camera as well.
  if (GetAndroidAPILevel() > 26) permissions.push_back(Permission::Camera);
  for (const char* p : permissions) {
    // Each permission is settled before the next is asked for, so one that stays refused holds up
    // FirstStart.
    while (!Permission::HasUserAuthorizedPermission(p)) {
      Permission::RequestUserPermission(p);
      co_await NextFrame();
    }
  }
  co_await NextFrame();
  FirstStart();
  co_await NextFrame();
}

void NuitrackManager::FirstStart() {
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  Application::SetTargetFrameRate(60);
  Application::SetRunInBackground(runInBackground);
  if (asyncInit) {
    StartCoroutine(InitEventRoutine());
    if (!_threadRunning.load()) StartWorker();
    return;
  }
  // Blocks the main thread until the loader has its answer or its bound runs out. Listeners hear
  // the load's result, good or bad, before the runtime start is tried, so initEvent does not tell
  // whether that start succeeds.
  initState.store(NuitrackLoader::InitNuitrackLibraries());
  initEvent.Raise(initState.load());
  if (IsNuitrackLibrariesInitialized()) NuitrackInit();
}

// Waits for a finished runtime start, not just the load, because on this path the worker does
// both; while starts keep failing, nothing is raised.
Routine NuitrackManager::InitEventRoutine() {
  while (!nuitrackInitialized.load()) co_await WaitForEndOfFrame();
  initEvent.Raise(initState.load());
}

// --- the runtime start -------------------------------------------------------------------

void NuitrackManager::NuitrackInit() {
  if (nuitrackInitialized.load()) return;
  try {
    ConfigureConnection();
    Debug::Log("Init OK");
    // The modules are created between Init and Run, and the switches come last because
    // ChangeModulsState needs the handles.
    depthSensor_ = nuitrack::DepthSensor::Create();
    colorSensor_ = nuitrack::ColorSensor::Create();
    userTracker_ = nuitrack::UserTracker::Create();
    skeletonTracker_ = nuitrack::SkeletonTracker::Create();
    gestureRecognizer_ = nuitrack::GestureRecognizer::Create();
    handTracker_ = nuitrack::HandTracker::Create();
    Nuitrack::Run();
    Debug::Log("Run OK");
    ChangeModulsState(skeletonTrackerModuleOn, handsTrackerModuleOn, depthModuleOn, colorModuleOn,
                      gesturesRecognizerModuleOn, userTrackerModuleOn);
    nuitrackInitialized.store(true);
    // Ends WorkerLoop when the worker runs this. It comes last because Update keeps off the
    // runtime until it reads false, and by then the handles and nuitrackInitialized are in place.
    _threadRunning.store(false);
  } catch (const std::exception& e) {
    // The error is kept and logged, not passed on. nuitrackInitialized stays false, so a later
    // StartNuitrack or the worker's next pass tries again.
    initException = std::current_exception();
    Debug::LogError(e.what());
  }
}

// Each branch calls Init before it sets values. The network sensors return early, so useNuitrackAi
// and useFaceTracking apply only to WifiConnect::none.
void NuitrackManager::ConfigureConnection() {
  switch (wifiConnect) {
    case WifiConnect::VicoVR:
      Nuitrack::Init("", nuitrack::NuitrackMode::DEBUG);
      Nuitrack::SetConfigValue("Settings.IPAddress", kVicoVRAddress);
      return;
    case WifiConnect::TVico:
      Nuitrack::Init("", nuitrack::NuitrackMode::DEBUG);
      Nuitrack::SetConfigValue("Settings.IPAddress", kTVicoAddress);
      return;
    case WifiConnect::none:
      break;
  }
  Nuitrack::Init("", nuitrack::NuitrackMode::RELEASE);
  if (useNuitrackAi) {
    RuntimePlatform p = Application::platform();
    if (SupportsNuitrackAi(p)) {
      Nuitrack::SetConfigValue("DepthProvider.Depth2ColorRegistration", "true");
      Nuitrack::SetConfigValue("Skeletonization.Type", "CNN_HPE");
    } else {
      Debug::LogWarning(std::string("NuitrackAI doesn't support this platform: ") +
                        PlatformName(p) + ". " + nuitrackAiDocumentationUrl);
    }
  }
  if (useFaceTracking) {
    Nuitrack::SetConfigValue("DepthProvider.Depth2ColorRegistration", "true");
    Nuitrack::SetConfigValue("Faces.ToUse", "true");
  }
}

// --- module switches ---------------------------------------------------------------------

void NuitrackManager::ChangeModulsState(bool skel, bool hand, bool depth, bool color, bool gest,
                                        bool user) {
  // The skeleton tracker's handle stands for a started runtime. Without it the applied values stay
  // untouched, so the call in NuitrackInit still finds the difference and subscribes.
  if (!skeletonTracker_) return;
  // One switch: a change drops the stored frame of that kind (if any) and (un)subscribes the
  // handler. A module whose creation failed has no handle; its switch is left as it was.
  auto apply = [this](bool on, bool& prev, auto& event, auto handler, auto* stored) {
    // Comparing with the last applied value keeps a handler from being subscribed twice: with
    // prevDepth true, another true does nothing, while false drops depthFrame_ and unsubscribes.
    if (on == prev) return;
    if (stored) Drop(*stored);
    prev = on;
    on ? event.Subscribe(this, handler) : event.Unsubscribe(this, handler);
  };
  apply(skel, prevSkel, skeletonTracker_->OnSkeletonUpdateEvent, &NuitrackManager::HandleSkeleton,
        &skeletonData_);
  if (handTracker_)
    apply(hand, prevHand, handTracker_->OnUpdateEvent, &NuitrackManager::HandleHands,
          &handTrackerData_);
  // Gestures have no stored frame. The null pointer still needs a frame type so that Drop(*stored)
  // compiles; which one it names does not matter.
  if (gestureRecognizer_)
    apply(gest, prevGest, gestureRecognizer_->OnNewGesturesEvent, &NuitrackManager::HandleGestures,
          static_cast<std::shared_ptr<const nuitrack::DepthFrame>*>(nullptr));
  if (depthSensor_)
    apply(depth, prevDepth, depthSensor_->OnUpdateEvent, &NuitrackManager::HandleDepth,
          &depthFrame_);
  if (colorSensor_)
    apply(color, prevColor, colorSensor_->OnUpdateEvent, &NuitrackManager::HandleColor,
          &colorFrame_);
  if (userTracker_)
    apply(user, prevUser, userTracker_->OnUpdateEvent, &NuitrackManager::HandleUser, &userFrame_);
}

void NuitrackManager::DepthModuleStart() {
  // The fields are set as well as applied: before the runtime start they are merely remembered,
  // and NuitrackInit applies them later.
  depthModuleOn = true;
  colorModuleOn = true;
  userTrackerModuleOn = true;
  Debug::Log("DepthModuleStart");
  ChangeModulsState(skeletonTrackerModuleOn, handsTrackerModuleOn, depthModuleOn, colorModuleOn,
                    gesturesRecognizerModuleOn, userTrackerModuleOn);
}

void NuitrackManager::DepthModuleClose() {
  // Changing the fields too keeps these three modules off through a restart after a pause.
  depthModuleOn = false;
  colorModuleOn = false;
  userTrackerModuleOn = false;
  ChangeModulsState(skeletonTrackerModuleOn, handsTrackerModuleOn, false, false,
                    gesturesRecognizerModuleOn, false);
}

// --- frame handlers ----------------------------------------------------------------------

template <class E, class T>
void NuitrackManager::Publish(const E& event, const T& payload) {
  if (!event) return;
  try {
    event.Raise(payload);
  } catch (...) {
    subscriberError_ = std::current_exception();
    throw;
  }
}

// Stores the frame and raises its event with the stored frame, kept alive through the raise, so
// that a subscriber that switches the module off meanwhile does not pull the frame from under the
// others.
template <class T, class E>
void NuitrackManager::StoreAndPublish(std::shared_ptr<const T>& slot, const T& frame,
                                      const E& event) {
  Store(slot, frame);
  auto keep = slot;
  Publish(event, *keep);
}

void NuitrackManager::HandleDepth(const nuitrack::DepthFrame& frame) {
  StoreAndPublish(depthFrame_, frame, onDepthUpdate);
}

void NuitrackManager::HandleColor(const nuitrack::ColorFrame& frame) {
  StoreAndPublish(colorFrame_, frame, onColorUpdate);
}

void NuitrackManager::HandleUser(const nuitrack::UserFrame& frame) {
  StoreAndPublish(userFrame_, frame, onUserTrackerUpdate);
}

void NuitrackManager::HandleSkeleton(const nuitrack::SkeletonData& frame) {
  // Spelled out instead of calling StoreAndPublish, since sensorConnected has to change between
  // the store and the raise.
  Store(skeletonData_, frame);
  sensorConnected = true;  // before the raise: subscribers see it set
  auto keep = skeletonData_;
  Publish(onSkeletonTrackerUpdate, *keep);
}

void NuitrackManager::HandleHands(const nuitrack::HandTrackerData& frame) {
  StoreAndPublish(handTrackerData_, frame, onHandsTrackerUpdate);
  // A subscriber may have switched the hand module off during the raise, which empties the slot.
  // currentHands_ is updated only below, so during onHandsTrackerUpdate it still holds the result
  // of the previous hand frame.
  if (!handTrackerData_) return;
  int user = CurrentUserTracker::CurrentUser();
  // User 0 counts as no current user; that, or a null lookup, clears the copy so that old hands do
  // not linger.
  const nuitrack::UserHands* hands = user == 0 ? nullptr : handTrackerData_->GetUserHandsByID(user);
  if (hands) {
    currentHands_ = *hands;
  } else {
    currentHands_.reset();
  }
}

void NuitrackManager::HandleGestures(const nuitrack::GestureData& frame) {
  if (frame.NumGestures() <= 0 || !onNewGesture) return;
  // A subscriber that throws ends the loop, so the frame's remaining gestures are not raised.
  for (const nuitrack::Gesture& g : frame.Gestures) Publish(onNewGesture, g);
}

// --- the pump, stop and start --------------------------------------------------------------

void NuitrackManager::Update() {
  if (!IsNuitrackLibrariesInitialized()) return;
  // While the worker-thread start runs it owns the runtime; pumping then would race with its
  // Init and Run.
  if (_threadRunning.load()) return;
  if (pauseState_) return;
  ApplyPictureSwitches();
  try {
    Nuitrack::Update();
  } catch (...) {
    // The exchange empties the remembered error as it is rethrown, so that the next runtime error
    // is not mistaken for a subscriber's.
    if (subscriberError_) std::rethrow_exception(std::exchange(subscriberError_, nullptr));
    try {
      // Rethrown only to sort by type: a std::exception is logged and pumping goes on next frame,
      // anything else leaves Update.
      throw;
    } catch (const std::exception& e) {
      Debug::LogError(e.what());
    }
  }
}

void NuitrackManager::StartNuitrack() {
  if (!IsNuitrackLibrariesInitialized()) return;
  if (!asyncInit) {
    NuitrackInit();
  } else if (!_threadRunning.load()) {
    StartWorker();
  }
}

void NuitrackManager::StopNuitrack() {
  if (!IsNuitrackLibrariesInitialized()) return;
  // The worker is joined first so that the teardown has the runtime to itself. This can block for
  // as long as the worker's current load and start take.
  StopWorker();
  // Must come before CloseUserGen, because without the handles it would return early and the prev
  // values would stay true. The next start would then compare true with true and never subscribe
  // the new modules.
  ChangeModulsState(false, false, false, false, false, false);
  CloseUserGen();
}

void NuitrackManager::CloseUserGen() {
  try {
    // OnDestroy comes here without switching the modules off first, so the handlers are taken off
    // here too; otherwise a module that someone else still holds could call a destroyed manager.
    if (depthSensor_) depthSensor_->OnUpdateEvent.Unsubscribe(this, &NuitrackManager::HandleDepth);
    if (colorSensor_) colorSensor_->OnUpdateEvent.Unsubscribe(this, &NuitrackManager::HandleColor);
    if (userTracker_) userTracker_->OnUpdateEvent.Unsubscribe(this, &NuitrackManager::HandleUser);
    if (skeletonTracker_)
      skeletonTracker_->OnSkeletonUpdateEvent.Unsubscribe(this, &NuitrackManager::HandleSkeleton);
    if (gestureRecognizer_)
      gestureRecognizer_->OnNewGesturesEvent.Unsubscribe(this, &NuitrackManager::HandleGestures);
    if (handTracker_) handTracker_->OnUpdateEvent.Unsubscribe(this, &NuitrackManager::HandleHands);
    DropFramesAndModules();
    Nuitrack::Release();
    Debug::Log("CloseUserGen");
    nuitrackInitialized.store(false);
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
}

void NuitrackManager::EnableNuitrackAI(bool use) {
  // ConfigureConnection reads the flag only during a start, hence the full stop and start around
  // the change.
  StopNuitrack();
  useNuitrackAi = use;
  StartNuitrack();
}

// --- pause and resume --------------------------------------------------------------------

void NuitrackManager::OnApplicationPause(bool paused) {
  if (paused) {
    StopNuitrack();
    pauseState_ = true;
  } else {
    StartCoroutine(RestartAfterPause());
  }
}

Routine NuitrackManager::RestartAfterPause() {
  co_await NextFrame();
  // A resume with no pause before it finds false and starts nothing. After a real pause the flag
  // stays set through the frame waited above, which keeps Update from pumping before the restart.
  if (pauseState_) {
    StartNuitrack();
    pauseState_ = false;
    co_await NextFrame();
  }
  co_await NextFrame();
}

// --- the worker-thread start ---------------------------------------------------------------

// The flag is set for the worker before it exists, so that a second start sees it at once
// and a stop that comes before the worker's first step is not undone by it.
void NuitrackManager::StartWorker() {
  // Assigning to a std::thread that is still joinable would terminate the program.
  if (_thread.joinable()) _thread.join();  // a worker that has finished
  _threadRunning.store(true);
  _thread = std::thread([this] { WorkerLoop(); });
}

// Load and start until a start succeeds (it clears the flag) or the main thread clears it.
void NuitrackManager::WorkerLoop() {
  // The flag is looked at only after a pass, so even an early stop lets one load and start finish;
  // StopNuitrack and OnDestroy release the runtime after the join for that case.
  do {
    initState.store(NuitrackLoader::InitNuitrackLibraries());
    NuitrackInit();
  } while (_threadRunning.load());
}

void NuitrackManager::StopWorker() {
  _threadRunning.store(false);
  // Needed even when the flag was already false: a worker that succeeded leaves a joinable thread,
  // and destroying that would terminate the program.
  if (_thread.joinable()) _thread.join();
}

void NuitrackManager::OnDisable() {
  // Ends only the worker; a runtime that is already running is left as it is.
  if (_threadRunning.load() || _thread.joinable()) StopWorker();
}

void NuitrackManager::OnDestroy() {
  StopWorker();
  CloseUserGen();
  if (instance_.held() == this) instance_.Set(nullptr);
}
