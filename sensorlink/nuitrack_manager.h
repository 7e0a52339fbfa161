// The one link between the game and the sensor runtime. At creation it asks for the Android
// permissions, has the runtime's libraries loaded (NuitrackLoader, blocking), raises
// `initEvent` with the result and starts the runtime for `wifiConnect`. Every frame it pumps
// the runtime; the runtime hands each new frame to the manager inside that call, and the
// manager keeps the newest frame of each kind (a shared handle, no copy) and republishes it
// through the class-wide events.
// Paused, it stops and releases the runtime; resumed, it starts it again. It survives scene
// loads.
//
//   NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, &Avatar::OnSkeleton);
//   const nuitrack::SkeletonData* frame = NuitrackManager::SkeletonData();  // null: none yet
//
// Threads: everything runs on the main thread, except the worker-thread start (asyncInit,
// never used on the phone), which shares only the atomic flags below with the main thread;
// while it runs the main thread leaves the runtime alone.
#pragma once

#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/singleton.h"
#include "platform/sensor/nuitrack.h"
#include "sensorlink/nuitrack_init_state.h"
#include "sensorlink/wifi_connect.h"

class NuitrackManager : public Behaviour {
 public:
  // The fixed addresses of the network sensors, given to the runtime as "Settings.IPAddress".
  static constexpr const char* kVicoVRAddress = "192.168.1.1";
  static constexpr const char* kTVicoAddress = "192.168.43.1";

  // --- settings placed by the scene ---------------------------------------------------
  bool depthModuleOn = true;
  bool colorModuleOn = true;
  bool userTrackerModuleOn = true;
  bool skeletonTrackerModuleOn = true;
  bool gesturesRecognizerModuleOn = true;
  bool handsTrackerModuleOn = true;
  WifiConnect wifiConnect = WifiConnect::none;
  bool runInBackground = false;
  bool asyncInit = false;  // cleared at creation: the Android start does not support it
  bool useNuitrackAi = false;
  bool useFaceTracking = false;
  // The vendor's page on the AI skeletonization, quoted in the platform warning.
  std::string nuitrackAiDocumentationUrl;
  // Raised with the library load's state; its listeners are attached by the scene.
  Event<NuitrackInitState> initEvent;

  // --- instance state ---------------------------------------------------------------
  std::atomic<NuitrackInitState> initState{INIT_NUITRACK_MANAGER_NOT_INSTALLED};
  std::atomic<bool> nuitrackInitialized{false};
  // The error of the last failed runtime start (null: none). Read it on the main thread and
  // not while the worker-thread start runs.
  std::exception_ptr initException;

  // --- class-wide state (main thread) ---------------------------------------------------
  static NuitrackManager* Instance();
  static const std::shared_ptr<nuitrack::DepthSensor>& DepthSensor() { return depthSensor_; }
  static const std::shared_ptr<nuitrack::ColorSensor>& ColorSensor() { return colorSensor_; }
  static const std::shared_ptr<nuitrack::UserTracker>& UserTracker() { return userTracker_; }
  static const std::shared_ptr<nuitrack::SkeletonTracker>& SkeletonTracker() {
    return skeletonTracker_;
  }
  static const std::shared_ptr<nuitrack::GestureRecognizer>& GestureRecognizer() {
    return gestureRecognizer_;
  }
  static const std::shared_ptr<nuitrack::HandTracker>& HandTracker() { return handTracker_; }
  // The newest frame of each kind, or null when there is none. The manager holds it shared with
  // the runtime, which draws a later frame into it once nobody holds it any more: readers
  // borrow it until the next frame of that kind, a module switch change or teardown. A reader
  // that keeps a frame longer takes its own handle (nuitrack::SharedFrame::Share, no pixels
  // copied) and lets go of it when done.
  static const nuitrack::DepthFrame* DepthFrame() { return depthFrame_.get(); }
  static const nuitrack::ColorFrame* ColorFrame() { return colorFrame_.get(); }
  static const nuitrack::UserFrame* UserFrame() { return userFrame_.get(); }
  static const nuitrack::SkeletonData* SkeletonData() { return skeletonData_.get(); }
  static const nuitrack::HandTrackerData* HandTrackerData() { return handTrackerData_.get(); }
  // The current user's hands of the newest hand frame (a copy), or null.
  static const nuitrack::UserHands* currentHands() {
    return currentHands_ ? &*currentHands_ : nullptr;
  }
  // True once any skeleton frame has arrived; never cleared.
  static inline bool sensorConnected = false;

  // Raised on the main thread inside the pump, each with the manager's stored frame.
  static inline Event<const nuitrack::DepthFrame&> onDepthUpdate;
  static inline Event<const nuitrack::ColorFrame&> onColorUpdate;
  static inline Event<const nuitrack::UserFrame&> onUserTrackerUpdate;
  static inline Event<const nuitrack::SkeletonData&> onSkeletonTrackerUpdate;
  static inline Event<const nuitrack::HandTrackerData&> onHandsTrackerUpdate;
  static inline Event<const nuitrack::Gesture&> onNewGesture;  // once per gesture, in order

  // --- pictures ----------------------------------------------------------------------------
  // The runtime draws the pixels of a depth, colour or user picture only while someone reads
  // them: a subscriber to onDepthUpdate or onColorUpdate (those frames are nothing but their
  // picture), or a held PictureRequest of that kind (readers of the stored frames, and readers
  // of the user frame's ids: a subscriber to onUserTrackerUpdate may read only the floor plane,
  // which every user frame carries). Otherwise the frames still come, 0 x 0. A change takes
  // effect at the next pump.
  enum class Picture { Depth, Color, User };
  class PictureRequest {
   public:
    PictureRequest() = default;  // holds nothing
    explicit PictureRequest(Picture kind);
    PictureRequest(PictureRequest&& other) noexcept;
    PictureRequest& operator=(PictureRequest&& other) noexcept;
    ~PictureRequest() { Release(); }
    void Release();
    bool held() const { return held_; }

   private:
    Picture kind_ = Picture::Depth;
    bool held_ = false;
  };
  // Whether the pictures of that kind are drawn from the next pump on.
  static bool PictureWanted(Picture kind);

  // Drops the stored frames, module handles and class-wide flags (a new launch; tests).
  // Not while a manager is alive.
  static void ResetClassState();

  // The library load's state as the loader holds it.
  static NuitrackInitState InitState();
  // INIT_OK, or a sensor reached over the network: gates every start, stop and pump.
  bool IsNuitrackLibrariesInitialized() const;
  // The device's Android API level (SDK_INT of "android.os.Build$VERSION").
  static int GetAndroidAPILevel();

  // Applies six module switches; each one that differs from its last applied value drops
  // that kind's stored frame and (un)subscribes its handler. Nothing before the runtime start.
  void ChangeModulsState(bool skel, bool hand, bool depth, bool color, bool gest, bool user);
  void StartNuitrack();
  void StopNuitrack();
  void CloseUserGen();  // teardown
  void DepthModuleStart();
  void DepthModuleClose();
  // Restarts the runtime with useNuitrackAi = use.
  void EnableNuitrackAI(bool use);

  // The first start (run by the Android start once the permissions are granted).
  void FirstStart();
  bool pauseState() const { return pauseState_; }
  bool threadRunning() const { return _threadRunning.load(); }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static void DropFramesAndModules();
  Routine AndroidStart();
  Routine InitEventRoutine();
  Routine RestartAfterPause();
  void NuitrackInit();  // the runtime start
  void ConfigureConnection();
  void StartWorker();
  void StopWorker();
  void WorkerLoop();

  void HandleDepth(const nuitrack::DepthFrame& frame);
  void HandleColor(const nuitrack::ColorFrame& frame);
  void HandleUser(const nuitrack::UserFrame& frame);
  void HandleSkeleton(const nuitrack::SkeletonData& frame);
  void HandleHands(const nuitrack::HandTrackerData& frame);
  void HandleGestures(const nuitrack::GestureData& frame);
  // Raises an event for subscribers; an error of theirs is remembered so that the pump's
  // guard lets it through instead of taking it for a runtime error.
  template <class E, class T>
  void Publish(const E& event, const T& payload);
  template <class T, class E>
  void StoreAndPublish(std::shared_ptr<const T>& slot, const T& frame, const E& event);
  static void ApplyPictureSwitches();

  bool pauseState_ = false;
  bool prevSkel = false, prevHand = false, prevDepth = false, prevColor = false, prevGest = false,
       prevUser = false;
  std::atomic<bool> _threadRunning{false};
  std::thread _thread;
  std::exception_ptr subscriberError_;

  static inline SingletonSlot<NuitrackManager> instance_;
  static inline std::shared_ptr<nuitrack::DepthSensor> depthSensor_;
  static inline std::shared_ptr<nuitrack::ColorSensor> colorSensor_;
  static inline std::shared_ptr<nuitrack::UserTracker> userTracker_;
  static inline std::shared_ptr<nuitrack::SkeletonTracker> skeletonTracker_;
  static inline std::shared_ptr<nuitrack::GestureRecognizer> gestureRecognizer_;
  static inline std::shared_ptr<nuitrack::HandTracker> handTracker_;
  static inline std::shared_ptr<const nuitrack::DepthFrame> depthFrame_;
  static inline std::shared_ptr<const nuitrack::ColorFrame> colorFrame_;
  static inline std::shared_ptr<const nuitrack::UserFrame> userFrame_;
  static inline std::shared_ptr<const nuitrack::SkeletonData> skeletonData_;
  static inline std::shared_ptr<const nuitrack::HandTrackerData> handTrackerData_;
  static inline std::optional<nuitrack::UserHands> currentHands_;
  static inline std::array<int, 3> pictureRequests_{};  // held requests by Picture
};
