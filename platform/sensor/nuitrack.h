// The Nuitrack skeleton-tracking runtime, as the game calls it.
//
// The calls are static (Nuitrack::Init(), DepthSensor::Create(), ...). Behind them sits a
// replaceable Runtime (runtime.h): the simulated runtime (sim_runtime.h) on this machine, the
// vendor's runtime on a device. With no runtime selected, a SimulatedRuntime with nobody in
// view is made on first use.
//
// Threads: every call here belongs to one thread at a time (the main thread in the game).
// Frames reach the subscribed handlers only inside Nuitrack::Update, on the calling thread.
//
// Sensor frame (Joint::Real, millimetres): origin at the sensor, y up, z away from the sensor
// (the direction it looks), x to the right of the sensor's picture; a player facing the sensor
// has his left hand on the +x side.
//
// Orientations (Joint::Orient.Matrix, nine floats row by row, element 3 * r + c is row r,
// column c): the columns are the joint's local X, Y and Z axes written in the sensor frame. The
// identity is the rest pose: standing upright in a T-pose, facing the sensor. In the rest pose
// the local axes are X = +x (the player's left), Y = up, Z = +z (the player's back; the face
// looks along local -Z). Each joint turns the segment that starts at it, and that segment lies
// along one local axis:
//   Waist -> Torso, Torso -> Neck, Neck -> Head:            +Y
//   Head (no child): the neck's segment, turned by the gaze; the face looks along -Z
//   LeftCollar -> LeftShoulder -> LeftElbow -> LeftWrist -> LeftHand -> LeftFingertip:  +X
//   RightCollar -> RightShoulder -> ... -> RightFingertip:                              -X
//   LeftHip -> LeftKnee -> LeftAnkle, RightHip -> RightKnee -> RightAnkle:              -Y
//   LeftAnkle -> LeftFoot, RightAnkle -> RightFoot:                                     -Z
//   end joints (hands' fingertips, feet): the orientation of the joint before them.
// So Orient * (local axis of the segment) is the unit vector from the joint to its child.
// Joint None is the camera joint: the headset's pose (position of the head, orientation of the
// gaze, after the recentring of PublicNativeImporter::nuitrack_Recenter).
//
// Projective positions (Joint::Proj): x and y as fractions of the depth image (x from its left
// edge, y from its top edge; outside [0, 1] when the joint is out of the picture), z the
// distance from the sensor in millimetres.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace nuitrack {

class Runtime;

// A failure of the runtime; what() is the full text the caller logs.
class NuitrackException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class NuitrackMode : int { RELEASE = 0, DEBUG = 1 };

struct Vector3 {
  float X = 0, Y = 0, Z = 0;
};

struct Orientation {
  std::array<float, 9> Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row by row
};

enum class JointType : int {
  None = 0,
  Head = 1,
  Neck = 2,
  Torso = 3,
  Waist = 4,
  LeftCollar = 5,
  LeftShoulder = 6,
  LeftElbow = 7,
  LeftWrist = 8,
  LeftHand = 9,
  LeftFingertip = 10,
  RightCollar = 11,
  RightShoulder = 12,
  RightElbow = 13,
  RightWrist = 14,
  RightHand = 15,
  RightFingertip = 16,
  LeftHip = 17,
  LeftKnee = 18,
  LeftAnkle = 19,
  LeftFoot = 20,
  RightHip = 21,
  RightKnee = 22,
  RightAnkle = 23,
  RightFoot = 24,
};
inline constexpr int kJointCount = 25;

struct Joint {
  JointType Type = JointType::None;
  float Confidence = 0;  // 0 to 1; above 0.5 counts as tracked
  Vector3 Real;          // millimetres, sensor frame
  Vector3 Proj;          // x, y fractions of the image, z millimetres
  Orientation Orient;
};

class Skeleton {
 public:
  int ID = 0;
  std::array<Joint, kJointCount> Joints{};  // indexed by JointType

  // The joint of that type (a joint of type None with confidence 0 for a value out of range).
  const Joint& GetJoint(JointType type) const;
};

// The base of every frame kind. The runtime hands out frames it owns through shared handles and
// draws the next frame into a buffer nobody holds any more; a reader that keeps a frame past the
// event it came with takes a handle (Share) instead of copying the pixels.
class SharedFrame : public std::enable_shared_from_this<SharedFrame> {
 public:
  // A handle on this frame when a shared handle owns it (every frame a runtime delivers), else
  // null: a frame on the stack or in a unique_ptr has to be cloned.
  template <class T>
  static std::shared_ptr<const T> Share(const T& frame) {
    return std::static_pointer_cast<const T>(frame.weak_from_this().lock());
  }

  SharedFrame() = default;
  // A copy is a new frame: it is not owned by the original's handles.
  SharedFrame(const SharedFrame&) : std::enable_shared_from_this<SharedFrame>() {}
  SharedFrame& operator=(const SharedFrame&) { return *this; }
};

// Every frame kind: a timestamp, Clone (a copy the caller owns) and Dispose (frees the data;
// afterwards the frame is empty and IsDisposed is true). Disposing twice does nothing.
class SkeletonData : public SharedFrame {
 public:
  uint64_t Timestamp = 0;  // microseconds of the runtime's clock
  std::vector<Skeleton> Skeletons;

  int NumUsers() const { return static_cast<int>(Skeletons.size()); }
  // The skeleton of that user, borrowed from this frame; null when the user is not in it.
  const Skeleton* GetSkeletonByID(int id) const;
  std::unique_ptr<SkeletonData> Clone() const { return std::make_unique<SkeletonData>(*this); }
  void Dispose();
  bool IsDisposed() const { return disposed_; }

 private:
  bool disposed_ = false;
};

// A picture of Rows x Cols pixels, row 0 at the top, column 0 at the left of the sensor's view.
template <class Pixel>
class ImageFrame : public SharedFrame {
 public:
  uint64_t Timestamp = 0;
  ImageFrame() = default;
  ImageFrame(int rows, int cols) : rows_(rows), cols_(cols), data_(size_t(rows) * cols) {}

  // Makes this a rows x cols picture again (no longer disposed), keeping the buffer when it is
  // large enough; the pixels are left as they were. 0 x 0: a frame without a picture.
  void Reshape(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    data_.resize(size_t(rows) * cols);
    disposed_ = false;
  }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // The pixel at (row, col); throws std::out_of_range outside the picture or once disposed.
  const Pixel& operator()(int row, int col) const {
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
      throw std::out_of_range("pixel out of frame");
    return data_[size_t(row) * cols_ + col];
  }
  Pixel& At(int row, int col) { return data_.at(size_t(row) * cols_ + col); }
  // Rows * Cols pixels row by row (null once disposed).
  const Pixel* Data() const { return data_.empty() ? nullptr : data_.data(); }
  Pixel* MutableData() { return data_.empty() ? nullptr : data_.data(); }
  void Dispose() {
    data_ = {};
    rows_ = cols_ = 0;
    disposed_ = true;
  }
  bool IsDisposed() const { return disposed_; }

 private:
  int rows_ = 0, cols_ = 0;
  std::vector<Pixel> data_;
  bool disposed_ = false;
};

struct Color3 {
  uint8_t Red = 0, Green = 0, Blue = 0;
};

// Distance from the sensor in millimetres per pixel; 0 where nothing was measured.
class DepthFrame : public ImageFrame<uint16_t> {
 public:
  using ImageFrame::ImageFrame;
  std::unique_ptr<DepthFrame> Clone() const { return std::make_unique<DepthFrame>(*this); }
};

class ColorFrame : public ImageFrame<Color3> {
 public:
  using ImageFrame::ImageFrame;
  std::unique_ptr<ColorFrame> Clone() const { return std::make_unique<ColorFrame>(*this); }
};

// The user id seen at each pixel (0 for nobody) and the floor plane under the users.
class UserFrame : public ImageFrame<uint16_t> {
 public:
  using ImageFrame::ImageFrame;
  Vector3 Floor;        // a point of the floor, millimetres
  Vector3 FloorNormal;  // unit normal of the floor, pointing up
  std::unique_ptr<UserFrame> Clone() const { return std::make_unique<UserFrame>(*this); }
};

struct HandContent {
  float X = 0, Y = 0;  // projective, fractions of the image
  bool Click = false;
  int Pressure = 0;
  float XReal = 0, YReal = 0, ZReal = 0;  // millimetres, sensor frame
};

struct UserHands {
  int UserId = 0;
  std::optional<HandContent> LeftHand;  // none while the hand is not tracked
  std::optional<HandContent> RightHand;
};

class HandTrackerData : public SharedFrame {
 public:
  uint64_t Timestamp = 0;
  std::vector<UserHands> UsersHands;

  int NumUsers() const { return static_cast<int>(UsersHands.size()); }
  // Borrowed from this frame; null when that user has no entry.
  const UserHands* GetUserHandsByID(int id) const;
  std::unique_ptr<HandTrackerData> Clone() const {
    return std::make_unique<HandTrackerData>(*this);
  }
  void Dispose();
  bool IsDisposed() const { return disposed_; }

 private:
  bool disposed_ = false;
};

enum class GestureType : int {
  GestureWaving = 0,
  GestureSwipeLeft = 1,
  GestureSwipeRight = 2,
  GestureSwipeUp = 3,
  GestureSwipeDown = 4,
  GesturePush = 5,
};

struct Gesture {
  int UserID = 0;
  GestureType Type = GestureType::GestureWaving;
};

class GestureData : public SharedFrame {
 public:
  uint64_t Timestamp = 0;
  std::vector<Gesture> Gestures;
  int NumGestures() const { return static_cast<int>(Gestures.size()); }
  std::unique_ptr<GestureData> Clone() const { return std::make_unique<GestureData>(*this); }
  void Dispose() { Gestures.clear(); }
};

namespace issues {

class Issue {
 public:
  virtual ~Issue() = default;
};

// The user is partly hidden behind something.
class OcclusionIssue : public Issue {};

// The user touches an edge of the depth image (sides as seen in the picture).
class FrameBorderIssue : public Issue {
 public:
  bool Top = false, Left = false, Right = false;
};

class IssuesData : public SharedFrame {
 public:
  uint64_t Timestamp = 0;

  // The issue of that kind for the user, borrowed from this report; null when the user has no
  // such issue (or is not known). T is OcclusionIssue or FrameBorderIssue.
  template <class T>
  const T* GetUserIssue(int userId) const {
    for (const Entry& e : entries_)
      if (e.userId == userId)
        if (auto* t = dynamic_cast<const T*>(e.issue.get())) return t;
    return nullptr;
  }
  // Adds an issue for a user (the runtime fills its reports this way).
  void AddUserIssue(int userId, std::shared_ptr<const Issue> issue) {
    entries_.push_back({userId, std::move(issue)});
  }
  std::unique_ptr<IssuesData> Clone() const { return std::make_unique<IssuesData>(*this); }
  void Dispose() { entries_.clear(); }
  // Empties the report for reuse, keeping its storage.
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int userId;
    std::shared_ptr<const Issue> issue;
  };
  std::vector<Entry> entries_;
};

}  // namespace issues

// --- modules ----------------------------------------------------------------------------
// Create() makes a module of the running runtime; the caller owns the handle (shared). A
// module receives frames while it is alive, the runtime runs and its event has listeners; the
// event is raised inside Nuitrack::Update with a frame borrowed for the duration of the call
// (SharedFrame::Share or Clone to keep it). Create throws NuitrackException when the runtime is
// not initialised.
//
// Pictures are the dear part of a frame. The picture modules (depth, colour, user) carry a
// switch `drawPictures` of this build: while it is off on every listened module of its kind, the
// frames of that kind come without pixels (0 x 0; the user frame still has its floor plane).

class DepthSensor {
 public:
  static std::shared_ptr<DepthSensor> Create();
  Event<const DepthFrame&> OnUpdateEvent;
  bool drawPictures = true;
};

class ColorSensor {
 public:
  static std::shared_ptr<ColorSensor> Create();
  Event<const ColorFrame&> OnUpdateEvent;
  bool drawPictures = true;
};

class UserTracker {
 public:
  static std::shared_ptr<UserTracker> Create();
  Event<const UserFrame&> OnUpdateEvent;
  bool drawPictures = true;
};

class SkeletonTracker {
 public:
  static std::shared_ptr<SkeletonTracker> Create();
  Event<const SkeletonData&> OnSkeletonUpdateEvent;
};

class GestureRecognizer {
 public:
  static std::shared_ptr<GestureRecognizer> Create();
  Event<const GestureData&> OnNewGesturesEvent;
};

class HandTracker {
 public:
  static std::shared_ptr<HandTracker> Create();
  Event<const HandTrackerData&> OnUpdateEvent;
};

// --- the runtime -------------------------------------------------------------------------
// Errors of the runtime surface as NuitrackException from these calls.
class Nuitrack {
 public:
  // Starts the runtime. config is a path to the runtime's configuration ("" = its default).
  static void Init(const std::string& config = "", NuitrackMode mode = NuitrackMode::RELEASE);
  // Configuration values, kept for the run (until the runtime is replaced; the simulated
  // runtime can keep them across runs too); unknown keys read back as "". Allowed at any time.
  static void SetConfigValue(const std::string& key, const std::string& value);
  static std::string GetConfigValue(const std::string& key);
  // Starts frame production. After Init and the module creation.
  static void Run();
  // Delivers the frames produced since the last call to the live modules' handlers and raises
  // onIssueUpdateEvent, on the calling thread, before returning.
  static void Update();
  // Stops the runtime; the modules created before receive nothing more.
  static void Release();

  // The issue report that comes with each skeleton frame.
  inline static Event<const issues::IssuesData&> onIssueUpdateEvent;

  // The runtime behind the calls (the runner or a test selects it). Shared: the caller may keep
  // its own handle to configure the runtime (faults, players). Null restores the default.
  static void SetRuntime(std::shared_ptr<Runtime> runtime);
  static std::shared_ptr<Runtime> GetRuntime();
};

class PublicNativeImporter {
 public:
  // Recentres the camera joint for the user: angles in radians (the sensor's tilt about x and
  // the yaw the camera joint is to take as forward).
  static void nuitrack_Recenter(int userId, float sensorRotationAngle, float yAngle);
};

}  // namespace nuitrack
