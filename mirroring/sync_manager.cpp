/*
 * Mirrors a list of objects over UDP. On the player, Update packs the list into `buffer` and sends
 * it. On the viewer, a receive thread leaves the newest datagram in `incoming_`, Update unpacks it
 * into `targets`, and FixedUpdate eases the objects towards them. Objects are matched by their
 * index in `syncedGos`, so both sides must build that list in the same order. The threads share
 * `incoming_` and `incomingLength_` under `incomingMutex_`, with the atomic `gotNewData` as the
 * signal.
 */
#include "mirroring/sync_manager.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"
#include "sensorlink/game_mode.h"

namespace {
double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Lerp by t that lands on the target once within a millionth of it: the halving never reaches
// a target by itself, and a parent's scale creeping towards zero would blow up its children's
// local positions.
Vector3 Approach(const Vector3& from, const Vector3& to, float t) {
  Vector3 next = Vec3::Lerp(from, to, t);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(to[i] - next[i]) < 1e-6f) next[i] = to[i];
  return next;
}

MirrorWire::Record RecordOf(GameObject& go) {
  const Transform* t = go.transform();
  return {t->position(), t->rotation(), t->localScale(), go.activeSelf()};
}
}  // namespace

// --- creation and destruction ---------------------------------------------------------------

void SyncManager::Awake() {
  lastFrame_ = Clock::now();
  if (GameMode::GetMode() == Mode::Viewer)
    CreateOnViewer();
  else
    CreateOnPlayer();
  // Runs after the destruction lists; an entry that is null by now still gets its slot, as
  // dropping it would shift every later index.
  for (const Ref<GameObject>& go : syncedExistingObjects) AddObjectSync(go);
}

void SyncManager::CreateOnViewer() {
  // The buffers must have their size before listening starts, because Received copies straight
  // into `incoming_`.
  CreateListener();
  StartListening();
  for (const Ref<Object>& o : objDestroyOnViewer) DestroyImmediate(o);
  for (const Ref<GameObject>& go : goDestroyOnViewer) DestroyImmediate(go);
  for (const Ref<GameObject>& go : goEnableOnViewer)
    if (go) go->SetActive(true);
}

void SyncManager::CreateOnPlayer() {
  CreateSender();
  for (const Ref<GameObject>& go : goDestroyOnPlayer) DestroyImmediate(go);
}

// The three lists grow in step, so one index serves them all.
void SyncManager::AddObjectSync(GameObject* go) {
  syncedGos.emplace_back(go);
  targets.emplace_back();
  hasTarget_.push_back(0);
}

void SyncManager::OnDestroy() { CloseUdpClient(); }

// The listener's callback captures `this`, so the receive thread has to be joined before the mutex
// and buffers are destroyed, even if OnDestroy has not run.
SyncManager::~SyncManager() { CloseUdpClient(); }

// --- sockets --------------------------------------------------------------------------------

void SyncManager::CreateSender() {
  sender_ = std::make_unique<UdpSender>(destination);
  buffer.assign(MirrorWire::MAX_BUFFER_SIZE, 0);
}

void SyncManager::CreateListener() {
  // Both have the full datagram size because TakeNewest swaps them, and either may be the next to
  // receive.
  buffer.assign(UdpListener::kMaxDatagram, 0);
  incoming_.assign(UdpListener::kMaxDatagram, 0);
}

void SyncManager::StartListening() {
  listener_ = std::make_unique<UdpListener>(
      listenOn, [this](const uint8_t* data, size_t length) { Received(data, length); });
}

bool SyncManager::SendData(const uint8_t* data, size_t length) {
  if (!sender_) return false;
  if (sender_->Send(data, length)) return true;
  if (sender_->unheard()) return false;  // no viewer runs: the normal state, no warning
  if (!warnedSend_) Debug::LogWarning("SendData(): " + sender_->lastError());
  // One warning for the component's life, however many frames fail to send.
  warnedSend_ = true;
  return false;
}

void SyncManager::CloseUdpClient() {
  if (listener_) listener_->Close();  // joins the receive thread: no call after this
  if (sender_) sender_->Close();
}

// The receive thread's half of the hand-over: a complete copy, then the flag.
void SyncManager::Received(const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(incomingMutex_);
  // `length` must not exceed kMaxDatagram, the size of `incoming_`. A datagram not yet taken is
  // overwritten, so only the newest one waits.
  std::memcpy(incoming_.data(), data, length);
  incomingLength_ = length;
  gotNewData.store(true, std::memory_order_release);
}

// The main thread's half: the newest datagram becomes `buffer` as a whole.
bool SyncManager::TakeNewest() {
  // Tested before locking, so a frame without news does not touch the mutex.
  if (!gotNewData.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(incomingMutex_);
  buffer.swap(incoming_);
  receivedLength_ = incomingLength_;
  // Cleared while the lock is held: a datagram that arrives during the swap waits and sets the
  // flag again afterwards, so its signal is not lost. The mutex already orders the data, so
  // relaxed is enough.
  gotNewData.store(false, std::memory_order_relaxed);
  return true;
}

// --- every frame ----------------------------------------------------------------------------

void SyncManager::Update() {
  const Clock::time_point now = Clock::now();
  const double elapsed = Milliseconds(now - lastFrame_);
  lastFrame_ = now;
  // Two equal clock readings would divide by zero and are left out; 20 ms gives a sample of 50.
  if (elapsed > 0) fps = Smooth(fps, static_cast<float>(1.0 / (0.001 * elapsed)));
  debugString.clear();
  AppendStat("FPS: ", fps);
  if (GameMode::GetMode() == Mode::Viewer)
    ViewerFrame();
  else
    PlayerFrame();
}

void SyncManager::PlayerFrame() {
  if (!sender_) return;
  const Clock::time_point t0 = Clock::now();
  const bool packed = Pack();
  const Clock::time_point t1 = Clock::now();
  smoothedPackTime = Smooth(smoothedPackTime, static_cast<float>(Milliseconds(t1 - t0)));
  if (packed) SendData(buffer.data(), dataLength);
  smoothedSendTime = Smooth(smoothedSendTime, static_cast<float>(Milliseconds(Clock::now() - t1)));
  AppendStat("; Pack time: ", smoothedPackTime);
  AppendStat("; Send time: ", smoothedSendTime);
  ShowStats();
}

void SyncManager::ViewerFrame() {
  if (!listener_ || !TakeNewest()) return;  // the shown line stays as it was
  const Clock::time_point t0 = Clock::now();
  Unpack(buffer.data(), receivedLength_);
  const Clock::time_point t1 = Clock::now();
  smoothedUnpackTime = Smooth(smoothedUnpackTime, static_cast<float>(Milliseconds(t1 - t0)));
  // The first datagram has no predecessor to measure an interval from.
  if (unpackedOnce_)
    smoothedFrameTime =
        Smooth(smoothedFrameTime, static_cast<float>(Milliseconds(t0 - lastUnpack_)));
  lastUnpack_ = t0;
  unpackedOnce_ = true;
  AppendStat("; Unpack time: ", smoothedUnpackTime);
  AppendStat("; Time between frames: ", smoothedFrameTime);
  ShowStats();
}

bool SyncManager::Pack() {
  const size_t n = syncedGos.size();
  // 99 records take 4 + 41 * 99 = 4063 of the buffer's 4096 bytes; one more would need 4104.
  if (n > MirrorWire::kMaxObjects) {
    if (!warnedTooMany_)
      Debug::LogWarning("SyncManager: " + std::to_string(n) +
                        " objects do not fit into one datagram (at most 99); nothing is sent");
    warnedTooMany_ = true;
    return false;
  }
  ++frame;
  MirrorWire::WritePacketNumber(buffer.data(), frame);
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = syncedGos[i];
    // A record stays in its place when its object is gone: the indices must not shift.
    const MirrorWire::Record r =
        go ? RecordOf(*go) : MirrorWire::Record{Vec3::zero, Quat::identity, Vec3::zero, false};
    MirrorWire::WriteRecord(buffer.data(), i, r);
  }
  dataLength = MirrorWire::DatagramLength(n);
  return true;
}

void SyncManager::Unpack(const uint8_t* data, size_t length) {
  const std::optional<int32_t> p = MirrorWire::ReadPacketNumber(data, length);
  // With `frame` at 500, number 501 is taken, 500 and 400 are dropped as repeated or late, and 319
  // is taken as a restarted count.
  if (!p || !MirrorWire::Accepts(frame, *p)) return;
  // Stored before the records are looked at, so a datagram counts as accepted even if some of its
  // records are unusable.
  frame = *p;
  // The smaller count bounds both the read and the lists: 96 bytes hold two whole records, and the
  // 10 bytes left over are ignored.
  const size_t whole = std::min(MirrorWire::WholeRecords(length), syncedGos.size());
  for (size_t i = 0; i < whole; ++i) {
    const MirrorWire::Record r = MirrorWire::ReadRecord(data, i);
    // The object keeps its earlier target and active flag; the records after it still apply.
    if (!MirrorWire::Usable(r)) continue;
    // Usable admits lengths from about 0.9 to 1.1, so the division below is never by zero and
    // makes the rotation unit length.
    const float length = std::sqrt(glm::dot(r.rot, r.rot));
    targets[i] = {r.pos, r.rot * (1.f / length), r.scale};
    hasTarget_[i] = 1;
    GameObject* go = syncedGos[i];
    // The active flag switches at once, while the pose is only stored for FixedUpdate to approach.
    if (go && go->activeSelf() != r.active) go->SetActive(r.active);
  }
}

// --- every physics step (viewer) ------------------------------------------------------------

void SyncManager::FixedUpdate() {
  if (GameMode::GetMode() != Mode::Viewer) return;
  for (size_t i = 0; i < syncedGos.size(); ++i) {
    GameObject* go = syncedGos[i];
    // Until its first usable record an object stays where the scene put it; its target is just a
    // default value.
    if (!go || !hasTarget_[i]) continue;
    Transform* t = go->transform();
    const TransformData& target = targets[i];
    // Each step covers the same share of what remains: with `smoothCoef` at 0.5, a distance of 8 m
    // becomes 4, 2, then 1.
    t->SetPositionAndRotation(Approach(t->position(), target.pos, smoothCoef),
                              Quat::Slerp(t->rotation(), target.rot, smoothCoef));
    t->SetLocalScale(Approach(t->localScale(), target.scale, smoothCoef));
  }
}

// --- statistics -----------------------------------------------------------------------------

float SyncManager::Smooth(float value, float sample) const {
  // Moves the value part of the way to the sample: 60 with a sample of 30 and a factor of 0.1
  // gives 57. The clamp prevents overshooting.
  return value + (sample - value) * Mathf::Clamp01(netDebugSmoothCoef);
}

// Appends label and the value rounded to a whole number, without allocating once the line
// has grown to its usual length.
void SyncManager::AppendStat(const char* label, float value) {
  debugString += label;
  char digits[24];
  // llround has no defined result for NaN, infinity or values outside its range, hence the zero
  // and the clamp. The clamp also leaves at most 13 digits and a sign, which fit `digits`, so the
  // error code needs no check.
  const long long whole =
      std::isfinite(value) ? std::llround(Mathf::Clamp(value, -1e12f, 1e12f)) : 0;
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, whole);
  (void)ec;
  debugString.append(digits, end);
}

void SyncManager::ShowStats() {
  if (Text* t = debugText) t->text = debugString;
}
