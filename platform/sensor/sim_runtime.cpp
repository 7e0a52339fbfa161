/*
 * Turns the bodies of a user source into a batch of sensor frames. Update picks the frame number
 * from the clock and collects the users for that frame's time; MakeFrames then builds the
 * skeletons first, because the issue and hand frames are derived from them, and DrawPictures fills
 * the pictures last. Init has to come before CreateModule, Run and Update, and Update delivers
 * nothing until Run. Bodies arrive in room metres and leave in sensor millimetres, with projected
 * x and y as fractions of the picture.
 */
#include "platform/sensor/sim_runtime.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/sensor/sim_raster.h"

namespace nuitrack {

namespace {

using JT = JointType;

// Throws while the fault is armed. With times = 2 two calls throw and the third passes; a negative
// count is not lowered, so it throws on every call.
void Hit(Fault& f) {
  if (f.times == 0) return;
  if (f.times > 0) --f.times;
  throw NuitrackException(f.message);
}

Vector3 ToNui(const ::Vector3& v) { return {v.x, v.y, v.z}; }

// The result is stored row by row while glm indexes by column first, so m[2][0] (column 2, row 0)
// lands in Matrix[2]. Copying the memory straight across would give the transpose, which is the
// inverse rotation.
Orientation ToOrient(const Quaternion& q) {
  glm::mat3 m = glm::mat3_cast(q);  // column-major: m[c][r]
  Orientation o;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) o.Matrix[3 * r + c] = m[c][r];
  return o;
}

struct Piece {
  JT a, b;
  float radius;
  Color3 color;
};

constexpr Color3 kSkin{224, 172, 140}, kShirt{40, 90, 200}, kShorts{240, 240, 240},
    kSocks{30, 30, 30};

// Radii are in metres. The first piece has the same joint at both ends, so its capsule has no
// length and is a ball around the head.
const Piece kPieces[] = {
    {JT::Head, JT::Head, 0.11f, kSkin},
    {JT::Neck, JT::Head, 0.05f, kSkin},
    {JT::Waist, JT::Neck, 0.14f, kShirt},
    {JT::LeftShoulder, JT::RightShoulder, 0.06f, kShirt},
    {JT::LeftHip, JT::RightHip, 0.09f, kShorts},
    {JT::LeftShoulder, JT::LeftElbow, 0.045f, kShirt},
    {JT::LeftElbow, JT::LeftWrist, 0.035f, kSkin},
    {JT::LeftWrist, JT::LeftFingertip, 0.03f, kSkin},
    {JT::RightShoulder, JT::RightElbow, 0.045f, kShirt},
    {JT::RightElbow, JT::RightWrist, 0.035f, kSkin},
    {JT::RightWrist, JT::RightFingertip, 0.03f, kSkin},
    {JT::LeftHip, JT::LeftKnee, 0.075f, kShorts},
    {JT::LeftKnee, JT::LeftAnkle, 0.055f, kSocks},
    {JT::LeftAnkle, JT::LeftFoot, 0.04f, kSocks},
    {JT::RightHip, JT::RightKnee, 0.075f, kShorts},
    {JT::RightKnee, JT::RightAnkle, 0.055f, kSocks},
    {JT::RightAnkle, JT::RightFoot, 0.04f, kSocks},
};

// The joints whose leaving the picture is reported as a frame-border issue.
const JT kWatched[] = {JT::Head,      JT::Torso,    JT::LeftElbow, JT::LeftHand,  JT::RightElbow,
                       JT::RightHand, JT::LeftKnee, JT::RightKnee, JT::LeftAnkle, JT::RightAnkle};

// Frames (or issue reports) handed out by shared handle: the next one reuses one that nobody holds
// any more (its buffers too), so a steady stream allocates nothing. Frames still held when the
// pool is full are left to their holders.
template <class T>
class FramePool {
 public:
  std::shared_ptr<T> Take() {
    // A count of 1 means only the pool holds the frame. It still carries its last contents, so
    // whoever takes it must reset what it fills.
    for (auto& f : frames_)
      if (f.use_count() == 1) return f;
    auto f = std::make_shared<T>();
    if (frames_.size() < kMaxFrames) {
      frames_.push_back(f);
    } else {
      // Replaces the slots in turn (0, 1, 2, 3, 0, ...). The frame dropped here lives on through
      // its holders but is not reused.
      frames_[next_++ % kMaxFrames] = f;
    }
    return f;
  }

 private:
  static constexpr size_t kMaxFrames = 4;
  std::vector<std::shared_ptr<T>> frames_;
  size_t next_ = 0;
};

}  // namespace

struct SimulatedRuntime::Impl {
  SensorGeometry geometry;
  std::vector<Capsule> capsules;  // sensor frame, this frame's users
  // A cache holds the room for one picture size, so depth and colour pictures of different sizes
  // each keep their own.
  RasterCache depthRaster, colorRaster;
  std::vector<Gesture> queuedGestures;
  FramePool<SkeletonData> skeletons;
  FramePool<issues::IssuesData> issues;
  FramePool<issues::OcclusionIssue> occlusions;
  FramePool<issues::FrameBorderIssue> borders;
  FramePool<HandTrackerData> hands;
  FramePool<GestureData> gestures;
  FramePool<DepthFrame> depth;
  FramePool<UserFrame> user;
  FramePool<ColorFrame> color;
};

SimulatedRuntime::SimulatedRuntime(SimSettings settings)
    : settings_(settings), impl_(std::make_shared<Impl>()) {
  SensorGeometry& g = impl_->geometry;
  g.tilt = glm::angleAxis(glm::radians(settings_.sensorPitchDeg), ::Vector3{1, 0, 0});
  // The room frame has its origin at the sensor, so a sensor 0.85 m up puts the floor at y =
  // -0.85.
  g.floorY = -settings_.sensorHeight;
  g.tanHalfH = std::tan(glm::radians(settings_.horizontalFovDeg) / 2);
  g.tanHalfV = std::tan(glm::radians(settings_.verticalFovDeg) / 2);
}

void SimulatedRuntime::SetUserSource(std::shared_ptr<UserSource> source) {
  source_ = std::move(source);
}

void SimulatedRuntime::SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

void SimulatedRuntime::QueueGesture(const Gesture& g) { impl_->queuedGestures.push_back(g); }

double SimulatedRuntime::Now() const {
  if (clock_) return clock_();
  // With neither a clock nor an engine the time stands at 0, so only frame 0 is delivered after
  // each Init.
  return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
}

Vector3 SimulatedRuntime::ToSensor(const ::Vector3& room) const {
  return ToNui(impl_->geometry.RoomToSensor(room) * 1000.f);
}

Vector3 SimulatedRuntime::Project(const Vector3& mm) const {
  return ToNui(impl_->geometry.Project({mm.X, mm.Y, mm.Z}));
}

const SensorGeometry& SimulatedRuntime::geometry() const { return impl_->geometry; }

void SimulatedRuntime::Init(const std::string& config, NuitrackMode mode) {
  (void)config;
  // Thrown before any state changes: a failed Init leaves the earlier state and initCount_ as they
  // were.
  Hit(faults_.init);
  initialized_ = true;
  running_ = false;
  mode_ = mode;
  ++initCount_;
  // Makes frame 0 new again, so a second Init delivers frames even when the clock has not moved on
  // or has gone back.
  lastFrame_ = -1;
}

void SimulatedRuntime::KeepConfigIn(SimConfigFile file) {
  configFile_ = std::move(file);
  // Written straight into config_ and not through SetConfigValue, so that loading does not count
  // as a change to be saved.
  for (auto& [key, value] : configFile_.Read()) config_[key] = value;
}

void SimulatedRuntime::SetConfigValue(const std::string& key, const std::string& value) {
  auto [it, added] = config_.try_emplace(key, value);
  // Setting the value a key already has is no change and does not reach the file; a new key is
  // one, even with an empty value.
  if (!added && it->second == value) return;
  it->second = value;
  if (!configFile_.path().empty()) configFile_.Changed(config_, Now());
}

void SimulatedRuntime::FlushConfig() { configFile_.Flush(config_); }

std::string SimulatedRuntime::GetConfigValue(const std::string& key) {
  auto it = config_.find(key);
  // A key that was not set reads as an empty string, the same as one set to an empty value.
  return it == config_.end() ? std::string() : it->second;
}

void SimulatedRuntime::CreateModule(ModuleKind kind) {
  (void)kind;
  // Checked before the fault, so a call made too early does not use up one of the fault's throws.
  if (!initialized_) throw NuitrackException("nuitrack: module created before Init");
  Hit(faults_.create);
}

void SimulatedRuntime::Run() {
  if (!initialized_) throw NuitrackException("nuitrack: Run called before Init");
  Hit(faults_.run);
  running_ = true;
}

void SimulatedRuntime::Update(const FrameRequest& wanted, FrameBatch& out) {
  if (!initialized_) throw NuitrackException("nuitrack: Update called before Init");
  // Comes before the fault and the running check, so the configuration file gets its turn even in
  // an Update that throws or delivers nothing.
  configFile_.Tick(config_, Now());
  Hit(faults_.update);
  if (!running_) return;
  // The small addend keeps a time of n / fps, which may multiply back to just under n, from
  // falling into frame n - 1. At 30 fps a time of 0.05 s gives 1.5, so frame 1.
  long frame = static_cast<long>(std::floor(Now() * settings_.fps + 1e-6));
  if (frame <= lastFrame_) return;
  // Taken as done before the sensor checks: a frame that falls in an outage is dropped, not
  // delivered once the sensor is back.
  lastFrame_ = frame;
  if (faults_.sensorLost) return;
  // The bodies are asked for at the frame's own time and not at Now(), so a frame's content does
  // not depend on when Update happens to be called.
  const double t = frame / settings_.fps;
  if (source_ && !source_->PluggedAt(t)) return;
  // Microseconds, rounded from the frame number so that errors do not add up: at 30 fps frame 1 is
  // 33333 and frame 2 is 66667.
  uint64_t stamp = static_cast<uint64_t>(std::llround(frame * 1e6 / settings_.fps));
  users_.clear();
  if (source_) source_->UsersAt(t, users_);
  MakeFrames(wanted, stamp, out);
  ++framesDelivered_;
}

void SimulatedRuntime::Release() {
  if (!initialized_) return;
  // A Release that throws leaves the runtime initialized, so it can be called again; the count
  // rises only for one that succeeds.
  Hit(faults_.release);
  initialized_ = running_ = false;
  ++releaseCount_;
}

// Besides being recorded, yAngle (radians) turns the camera joint of the following skeletons; the
// other two values do not affect the frames. Init does not reset it.
void SimulatedRuntime::Recenter(int userId, float sensorRotationAngle, float yAngle) {
  recenter_.userId = userId;
  recenter_.sensorRotationAngle = sensorRotationAngle;
  recenter_.yAngle = yAngle;
  ++recenter_.count;
}

namespace {

Skeleton MakeSkeleton(const SimUser& u, const SensorGeometry& g, const RecenterCall& rc,
                      bool cameraJoint) {
  Skeleton s;
  s.ID = u.id;
  const Quaternion toSensor = glm::inverse(g.tilt);
  for (int i = 0; i < kJointCount; ++i) {
    const SimBodyJoint& j = u.joints[i];
    Joint& out = s.Joints[i];
    out.Type = static_cast<JT>(i);
    ::Vector3 p = toSensor * j.position;  // RoomToSensor, its inverse taken once
    out.Real = ToNui(p * 1000.f);
    ::Vector3 proj = g.Project(p);
    out.Proj = {proj.x, proj.y, p.z * 1000.f};
    out.Orient = ToOrient(toSensor * j.orientation);
    // The test on z is needed besides the ones on x and y, as a point behind the sensor can also
    // project to fractions between 0 and 1.
    bool inPicture = p.z > 0 && proj.x >= 0 && proj.x <= 1 && proj.y >= 0 && proj.y <= 1;
    out.Confidence = inPicture ? j.confidence : 0.f;
  }
  // The loop has filled slot 0 like any other joint; here it is overwritten with the head's pose
  // or blanked.
  Joint& cam = s.Joints[0];
  if (cameraJoint) {
    const SimBodyJoint& head = u.joints[static_cast<int>(JT::Head)];
    Quaternion yaw = rc.count ? glm::angleAxis(rc.yAngle, ::Vector3{0, 1, 0}) : Quaternion{};
    cam = s.Joints[static_cast<int>(JT::Head)];
    cam.Type = JT::None;
    // Read from the right: the head's orientation, then the yaw, then the sensor's tilt undone.
    // The yaw so turns about the room's vertical, not the tilted sensor's; the position stays the
    // head's.
    cam.Orient = ToOrient(toSensor * yaw * head.orientation);
  } else {
    cam = Joint{};
    for (float& m : cam.Orient.Matrix) m = 0;
  }
  return s;
}

// How far a person must stand in front of another to hide part of him (millimetres).
constexpr float kOccluderLead = 300.f;

struct Extent {
  // The range starts inside out, so a person with no usable joint overlaps nobody.
  float x0 = 1e9f, x1 = -1e9f, z = 0;  // across the picture, and the torso's distance
};

Extent ExtentOf(const Skeleton& s) {
  Extent e;
  for (const Joint& j : s.Joints) {
    // Leaves out the camera joint and joints at or behind the sensor, whose projection means
    // nothing.
    if (j.Type == JT::None || j.Proj.Z <= 0) continue;
    e.x0 = std::min(e.x0, j.Proj.X);
    e.x1 = std::max(e.x1, j.Proj.X);
  }
  e.z = s.GetJoint(JT::Torso).Real.Z;
  return e;
}

// Someone nearer to the sensor covers part of this person's width in the picture.
bool HiddenBehindOthers(size_t who, const std::vector<Skeleton>& all) {
  const Extent me = ExtentOf(all[who]);
  for (size_t i = 0; i < all.size(); ++i) {
    if (i == who) continue;
    const Extent other = ExtentOf(all[i]);
    // With torsos at 2000 and 2400 mm the nearer person hides the other if their widths overlap
    // (2300 < 2400); at 2000 and 2300 he does not. Widths that only touch do not count.
    if (other.z + kOccluderLead < me.z && other.x0 < me.x1 && other.x1 > me.x0) return true;
  }
  return false;
}

// The issues of one user; the issue objects come from pools like the frames.
void AddIssues(const SimUser& u, bool hidden, const Skeleton& s,
               FramePool<issues::OcclusionIssue>& occlusions,
               FramePool<issues::FrameBorderIssue>& borders, issues::IssuesData& out) {
  if (u.occluded || hidden) out.AddUserIssue(u.id, occlusions.Take());
  bool left = false, right = false, top = false;
  for (JT t : kWatched) {
    // Only left, right and top are looked at; a joint below the picture raises no issue.
    const Vector3& p = s.GetJoint(t).Proj;
    left = left || p.X < 0;
    right = right || p.X > 1;
    top = top || p.Y < 0;
  }
  if (!left && !right && !top) return;
  std::shared_ptr<issues::FrameBorderIssue> border = borders.Take();
  // The report may be a reused one, so all three flags are written, the false ones too.
  border->Left = left;
  border->Right = right;
  border->Top = top;
  out.AddUserIssue(u.id, std::move(border));
}

// A frame of the pool made a rows x cols picture (0 x 0: without pixels).
template <class F>
std::shared_ptr<F> ImageOf(FramePool<F>& pool, int rows, int cols, uint64_t stamp) {
  std::shared_ptr<F> f = pool.Take();
  f->Timestamp = stamp;
  f->Reshape(rows, cols);
  return f;
}

std::optional<HandContent> Hand(const Joint& j) {
  // A hand outside the picture has had its confidence set to 0 by MakeSkeleton, so it is left out
  // here as well.
  if (j.Confidence <= 0.5f) return std::nullopt;
  HandContent h;
  h.X = j.Proj.X;
  h.Y = j.Proj.Y;
  h.XReal = j.Real.X;
  h.YReal = j.Real.Y;
  h.ZReal = j.Real.Z;
  return h;
}

}  // namespace

void SimulatedRuntime::MakeFrames(const FrameRequest& wanted, uint64_t stamp, FrameBatch& out) {
  const SensorGeometry& g = impl_->geometry;
  // Built even when no skeleton frame is wanted, as issues and hands read it; it is handed out at
  // the end only if asked for.
  std::shared_ptr<SkeletonData> skeletons = impl_->skeletons.Take();
  skeletons->Timestamp = stamp;
  skeletons->Skeletons.clear();
  for (const SimUser& u : users_)
    skeletons->Skeletons.push_back(MakeSkeleton(u, g, recenter_, settings_.cameraJoint));

  if (wanted.issues) {
    out.issues = impl_->issues.Take();
    out.issues->Clear();
    out.issues->Timestamp = stamp;
    // Skeleton i belongs to user i, since both lists are in the same order.
    for (size_t i = 0; i < users_.size(); ++i)
      AddIssues(users_[i], HiddenBehindOthers(i, skeletons->Skeletons), skeletons->Skeletons[i],
                impl_->occlusions, impl_->borders, *out.issues);
  }
  if (wanted.hands) {
    out.hands = impl_->hands.Take();
    out.hands->Timestamp = stamp;
    out.hands->UsersHands.clear();
    for (const Skeleton& s : skeletons->Skeletons) {
      UserHands h;
      h.UserId = s.ID;
      h.LeftHand = Hand(s.GetJoint(JT::LeftHand));
      h.RightHand = Hand(s.GetJoint(JT::RightHand));
      out.hands->UsersHands.push_back(h);
    }
  }
  if (wanted.gestures) {
    out.gestures = impl_->gestures.Take();
    out.gestures->Timestamp = stamp;
    out.gestures->Gestures.clear();
    // The swap empties the queue and gives it this frame's old buffer to refill. The clear before
    // it matters: without it old gestures would be queued again. Gestures stay queued until a
    // batch asks for them.
    out.gestures->Gestures.swap(impl_->queuedGestures);
  }
  const int dr = settings_.depthRows, dc = settings_.depthCols;
  const int cr = settings_.colorRows, cc = settings_.colorCols;
  if (wanted.depth)
    out.depth =
        ImageOf(impl_->depth, wanted.depthPicture ? dr : 0, wanted.depthPicture ? dc : 0, stamp);
  if (wanted.user) {
    out.user =
        ImageOf(impl_->user, wanted.userPicture ? dr : 0, wanted.userPicture ? dc : 0, stamp);
    out.user->Floor = ToNui(g.RoomToSensor({0, g.floorY, 0}) * 1000.f);
    // A direction, so it is not scaled to millimetres; the two frames share their origin, so the
    // conversion only rotates it.
    out.user->FloorNormal = ToNui(g.RoomToSensor({0, 1, 0}));
  }
  if (wanted.color)
    out.color =
        ImageOf(impl_->color, wanted.colorPicture ? cr : 0, wanted.colorPicture ? cc : 0, stamp);
  DrawPictures(out);
  if (wanted.skeleton) out.skeleton = std::move(skeletons);
}

// Rasterises the pictures of the batch that have pixels (depth and user ids in one pass).
void SimulatedRuntime::DrawPictures(FrameBatch& out) {
  const SensorGeometry& g = impl_->geometry;
  uint16_t* depth = out.depth ? out.depth->MutableData() : nullptr;
  uint16_t* ids = out.user ? out.user->MutableData() : nullptr;
  Color3* color = out.color ? out.color->MutableData() : nullptr;
  // Batches without pixels stop here, before any capsule is built.
  if (!depth && !ids && !color) return;
  std::vector<Capsule>& caps = impl_->capsules;
  caps.clear();
  for (const SimUser& u : users_)
    for (const Piece& p : kPieces)
      caps.push_back({g.RoomToSensor(u.joints[static_cast<int>(p.a)].position),
                      g.RoomToSensor(u.joints[static_cast<int>(p.b)].position), p.radius,
                      static_cast<uint16_t>(u.id), p.color});
  // Pictures of one size share one pass: each pixel meets the same pieces.
  const bool oneSize =
      settings_.depthRows == settings_.colorRows && settings_.depthCols == settings_.colorCols;
  // The single pass uses depthRaster for the colour picture too; colorRaster serves only when the
  // sizes differ.
  if (oneSize) {
    Rasterize(g, caps, settings_.depthRows, settings_.depthCols, depth, ids, color,
              impl_->depthRaster);
    return;
  }
  if (depth || ids)
    Rasterize(g, caps, settings_.depthRows, settings_.depthCols, depth, ids, nullptr,
              impl_->depthRaster);
  if (color)
    Rasterize(g, caps, settings_.colorRows, settings_.colorCols, nullptr, nullptr, color,
              impl_->colorRaster);
}

}  // namespace nuitrack
