#include "mirroring/sync_manager.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/audio/audio_output.h"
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

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A world scale beyond these makes the objects below it leave the pitch or collapse onto a
// point (an inverse that is no longer finite).
constexpr float kMinWorldScale = 1e-6f, kMaxWorldScale = 1e3f;
bool SoundScale(const Vector3& s) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(s[i]) >= kMinWorldScale && std::fabs(s[i]) <= kMaxWorldScale)) return false;
  return true;
}
// Whether a transform's world pose is one the smoothing may start from.
bool SoundPose(const Transform& t) {
  const Vector3 p = t.position();
  const Quaternion q = t.rotation();
  return Finite(p) && std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) <= 1e4f &&
         std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
         SoundScale(t.lossyScale());
}

// The player the viewers of this process followed last, so that the next scene's viewer goes
// on following it (main thread).
std::optional<UdpSource> g_followed;
SenderLock::Clock::time_point g_lastHeard{};

const MirrorWire::Record kGone{Vec3::zero, Quat::identity, Vec3::one, false};
}  // namespace

// --- creation and destruction ---------------------------------------------------------------

void SyncManager::Awake() {
  lastFrame_ = Clock::now();
  scene_ = Engine::Current().activeSceneName();
  // Both lists are taken before either role destroys its parts, so that they agree.
  std::vector<GameObject*> shown;
  shown.reserve(shownObjects.size());
  for (const Ref<GameObject>& go : shownObjects) shown.push_back(go);
  show_.Build(shown, shownTextures);
  if (GameMode::GetMode() == Mode::Viewer)
    CreateOnViewer();
  else
    CreateOnPlayer();
  for (const Ref<GameObject>& go : syncedExistingObjects) AddObjectSync(go);
  signature_ = ShowWire::kHashStart;
  for (const Ref<GameObject>& go : syncedExistingObjects)
    signature_ = ShowWire::Hash(go ? ShowWire::Hash(signature_, go->name) : signature_, "/");
  signature_ = show_.Sign(signature_);
  FindDescendants();
}

// For each listed object, the listed objects below it (their world scales follow its own).
void SyncManager::FindDescendants() {
  std::unordered_map<const Transform*, uint32_t> index;
  for (size_t i = 0; i < syncedGos.size(); ++i)
    if (GameObject* go = syncedGos[i]) index[go->transform()] = static_cast<uint32_t>(i);
  descendants_.assign(syncedGos.size(), {});
  for (size_t i = 0; i < syncedGos.size(); ++i) {
    GameObject* go = syncedGos[i];
    if (!go) continue;
    for (const Transform* up = go->transform()->parent(); up; up = up->parent())
      if (auto it = index.find(up); it != index.end())
        descendants_[it->second].push_back(static_cast<uint32_t>(i));
  }
}

void SyncManager::Start() {
  if (sender_) StartCoroutine(SendAtEndOfFrame());
}

void SyncManager::CreateOnViewer() {
  lock_ = SenderLock(mirrorFrom);
  if (g_followed) lock_.Continue(*g_followed, g_lastHeard);
  followed_ = lock_.following();
  CreateListener();
  StartListening();
  for (const Ref<Object>& o : objDestroyOnViewer) DestroyImmediate(o);
  for (const Ref<GameObject>& go : goDestroyOnViewer) DestroyImmediate(go);
  for (const Ref<GameObject>& go : goEnableOnViewer)
    if (go) go->SetActive(true);
}

void SyncManager::CreateOnPlayer() {
  CreateSender();
  Audio::SetTap(&sounds_);
  for (const Ref<GameObject>& go : goDestroyOnPlayer) DestroyImmediate(go);
}

void SyncManager::AddObjectSync(GameObject* go) {
  syncedGos.emplace_back(go);
  targets.emplace_back();
  hasTarget_.push_back(0);
  descendants_.emplace_back();
}

void SyncManager::OnDestroy() { CloseUdpClient(); }

// The listener's callback captures `this`, so the receive thread has to be joined before the mutex
// and buffers are destroyed, even if OnDestroy has not run.
SyncManager::~SyncManager() { CloseUdpClient(); }

std::optional<UdpSource> SyncManager::following() const { return followed_; }

void SyncManager::ForgetFollowedPlayer() { g_followed.reset(); }

// --- sockets --------------------------------------------------------------------------------

void SyncManager::CreateSender() {
  sender_ = std::make_unique<UdpSender>(destination);
  buffer.assign(MirrorWire::MAX_BUFFER_SIZE, 0);
  showBuffer.assign(ShowWire::kMaxLength, 0);
}

void SyncManager::CreateListener() {
  buffer.assign(UdpListener::kMaxDatagram, 0);
  incoming_.assign(UdpListener::kMaxDatagram, 0);
  showBuffer.assign(ShowWire::kMaxLength, 0);
  incomingShow_.assign(ShowWire::kMaxLength, 0);
}

void SyncManager::StartListening() {
  listener_ = std::make_unique<UdpListener>(
      listenOn, [this](const uint8_t* data, size_t length, const UdpSource& from) {
        Received(data, length, from);
      });
  Debug::Log("engine: viewer listens on " + listenOn.address + ":" +
             std::to_string(listener_->port()) +
             (mirrorFrom  ? ", following only the player at " + mirrorFrom->ToString()
              : followed_ ? ", following the player at " + followed_->ToString()
                          : ", following the first player it hears"));
}

bool SyncManager::SendData(const uint8_t* data, size_t length) {
  if (!sender_) return false;
  if (sender_->Send(data, length)) return true;
  if (sender_->unheard()) {  // no viewer runs: the normal state, no warning
    unheard_ = true;
    return false;
  }
  if (!warnedSend_) Debug::LogWarning("SendData(): " + sender_->lastError());
  warnedSend_ = true;
  return false;
}

void SyncManager::CloseUdpClient() {
  if (listener_) {
    listener_->Close();  // joins the receive thread: no call after this
    listener_.reset();
    if (lock_.following()) {
      g_followed = lock_.following();
      g_lastHeard = lock_.lastHeard();
    }
  }
  if (sender_) sender_->Close();
  if (Audio::tap() == &sounds_) Audio::SetTap(nullptr);
}

// The receive thread's half of the hand-over: only the followed player's datagrams, each a
// complete copy into the slot of its kind, then the flag.
void SyncManager::Received(const uint8_t* data, size_t length, const UdpSource& from) {
  std::lock_guard<std::mutex> lock(incomingMutex_);
  const bool admitted = lock_.Admit(from, SenderLock::Clock::now());
  const SenderLock::News news = lock_.TakeNews();
  if (news.any()) {
    pendingNews_.Add(news);
    newsWaits_.store(true, std::memory_order_release);
  }
  if (!admitted) return;
  if (ShowWire::IsShow(data, length)) {
    if (length > incomingShow_.size()) return;
    std::memcpy(incomingShow_.data(), data, length);
    incomingShowLength_ = length;
  } else {
    std::memcpy(incoming_.data(), data, length);
    incomingLength_ = length;
  }
  gotNewData.store(true, std::memory_order_release);
}

// The main thread's half: the newest datagram of each kind becomes `showBuffer` and `buffer`
// as a whole.
bool SyncManager::TakeNewest() {
  if (newsWaits_.load(std::memory_order_acquire)) {
    SenderLock::News news;
    {
      std::lock_guard<std::mutex> lock(incomingMutex_);
      news = pendingNews_;
      pendingNews_ = {};
      newsWaits_.store(false, std::memory_order_relaxed);
    }
    LogNews(news);
  }
  if (!gotNewData.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(incomingMutex_);
  if (incomingLength_) buffer.swap(incoming_);
  if (incomingShowLength_) showBuffer.swap(incomingShow_);
  receivedLength_ = incomingLength_;
  receivedShowLength_ = incomingShowLength_;
  incomingLength_ = incomingShowLength_ = 0;
  gotNewData.store(false, std::memory_order_relaxed);
  return true;
}

void SyncManager::LogNews(const SenderLock::News& news) {
  if (news.silent && news.followed)
    Debug::Log("engine: viewer: the player at " + news.silent->ToString() +
               " has been silent for 3 s; following the player at " + news.followed->ToString());
  else if (news.followed)
    Debug::Log("engine: viewer follows the player at " + news.followed->ToString());
  if (news.followed) {
    followed_ = news.followed;
    ForgetPlayer();
  }
  for (size_t i = 0; i < news.refusedCount; ++i)
    Debug::LogWarning("SyncManager: ignoring datagrams from " + news.refused[i].ToString() +
                      (followed_ ? "; following the player at " + followed_->ToString() : ""));
}

// A newly followed player counts its packets and sounds afresh.
void SyncManager::ForgetPlayer() {
  frame = 0;
  showFrame_ = 0;
  sounds_ = SoundRelay();
  mismatch_ = false;
}

// --- every frame ----------------------------------------------------------------------------

void SyncManager::Update() {
  const Clock::time_point now = Clock::now();
  const double elapsed = Milliseconds(now - lastFrame_);
  lastFrame_ = now;
  if (elapsed > 0) fps = Smooth(fps, static_cast<float>(1.0 / (0.001 * elapsed)));
  debugString.clear();
  AppendStat("FPS: ", fps);
  if (GameMode::GetMode() == Mode::Viewer) ViewerFrame();
}

// The player's datagrams go out once every tick of the frame has placed its objects (the
// stand-ins follow their clones in the late tick), so that they hold this frame's poses.
Routine SyncManager::SendAtEndOfFrame() {
  for (;;) {
    co_await WaitForEndOfFrame();
    if (GameMode::GetMode() != Mode::Viewer) PlayerFrame();
  }
}

void SyncManager::PlayerFrame() {
  if (!sender_) return;
  // A refused send says that the datagram before it found nobody: the next frame's would
  // only find nobody again, so the frame after a refusal sends nothing (its packets are
  // still numbered, and the show datagram is not even made).
  const bool unheard = unheard_;
  unheard_ = false;
  const Clock::time_point t0 = Clock::now();
  const bool packed = Pack();
  const bool packedShow = packed && !unheard && PackShow();
  const Clock::time_point t1 = Clock::now();
  smoothedPackTime = Smooth(smoothedPackTime, static_cast<float>(Milliseconds(t1 - t0)));
  if (packed && !unheard) SendData(buffer.data(), dataLength);
  if (packedShow) SendData(showBuffer.data(), showLength);
  smoothedSendTime = Smooth(smoothedSendTime, static_cast<float>(Milliseconds(Clock::now() - t1)));
  AppendStat("; Pack time: ", smoothedPackTime);
  AppendStat("; Send time: ", smoothedSendTime);
  ShowStats();
}

void SyncManager::ViewerFrame() {
  if (!listener_ || !TakeNewest()) return;  // the shown line stays as it was
  const Clock::time_point t0 = Clock::now();
  // The show datagram first: it says whether the transforms are this scene's.
  if (receivedShowLength_) Unpack(showBuffer.data(), receivedShowLength_);
  if (receivedLength_) Unpack(buffer.data(), receivedLength_);
  const Clock::time_point t1 = Clock::now();
  smoothedUnpackTime = Smooth(smoothedUnpackTime, static_cast<float>(Milliseconds(t1 - t0)));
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
  const size_t n = std::min(syncedGos.size(), MirrorWire::kMaxObjects);
  ++frame;
  MirrorWire::WritePacketNumber(buffer.data(), frame);
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = syncedGos[i];
    // A record stays in its place when its object is gone: the indices must not shift.
    MirrorWire::WriteRecord(buffer.data(), i, go ? RecordOf(*go) : kGone);
  }
  dataLength = MirrorWire::DatagramLength(n);
  sounds_.SetPacket(frame);
  return true;
}

bool SyncManager::PackShow() {
  ShowWire::Writer w(showBuffer.data(), showBuffer.size());
  if (!w.Header(frame, signature_, scene_)) return false;
  // The objects beyond the transform datagram's, as many as fit.
  const size_t n = syncedGos.size();
  size_t i = MirrorWire::kMaxObjects;
  while (i < n) {
    const size_t fit = w.room() > 7 ? (w.room() - 7) / MirrorWire::kRecordSize : 0;
    const size_t count = std::min({n - i, fit, size_t{0xFFFF}});
    if (count == 0) break;
    w.Begin(ShowWire::Section::kRecords);
    w.U16(static_cast<uint16_t>(i));
    w.U16(static_cast<uint16_t>(count));
    uint8_t* at = w.Reserve(count * MirrorWire::kRecordSize);
    for (size_t k = 0; k < count; ++k) {
      GameObject* go = syncedGos[i + k];
      MirrorWire::WriteRecordAt(at + k * MirrorWire::kRecordSize, go ? RecordOf(*go) : kGone);
    }
    w.End();
    i += count;
  }
  if (i < n && !warnedTooMany_) {
    Debug::LogWarning("SyncManager: " + std::to_string(n) +
                      " objects do not fit into the datagrams; the last " + std::to_string(n - i) +
                      " are not sent");
    warnedTooMany_ = true;
  }
  sounds_.Write(w, frame);
  show_.Write(w);
  showLength = w.length();
  return true;
}

void SyncManager::Unpack(const uint8_t* data, size_t length) {
  if (ShowWire::IsShow(data, length))
    UnpackShow(data, length);
  else if (!mismatch_)
    UnpackTransforms(data, length);
}

void SyncManager::UnpackTransforms(const uint8_t* data, size_t length) {
  const std::optional<int32_t> p = MirrorWire::ReadPacketNumber(data, length);
  if (!p || !MirrorWire::Accepts(frame, *p)) return;
  frame = *p;
  const size_t whole =
      std::min({MirrorWire::WholeRecords(length), syncedGos.size(), MirrorWire::kMaxObjects});
  for (size_t i = 0; i < whole; ++i) SetTarget(i, MirrorWire::ReadRecord(data, i));
}

void SyncManager::SetTarget(size_t i, const MirrorWire::Record& r) {
  if (!MirrorWire::Usable(r)) return;
  const float length = std::sqrt(glm::dot(r.rot, r.rot));
  targets[i] = {r.pos, r.rot * (1.f / length), r.scale};
  hasTarget_[i] = 1;
  GameObject* go = syncedGos[i];
  if (go && go->activeSelf() != r.active) go->SetActive(r.active);
}

void SyncManager::UnpackShow(const uint8_t* data, size_t length) {
  ShowWire::Reader r(data, length);
  int32_t number = 0;
  uint32_t signature = 0;
  std::string_view scene;
  if (!r.Header(number, signature, scene) || !MirrorWire::Accepts(showFrame_, number)) return;
  showFrame_ = number;
  if (!SameScene(scene, signature)) return;
  uint8_t kind = 0;
  ShowWire::Reader payload;
  while (r.Next(kind, payload)) {
    if (kind == static_cast<uint8_t>(ShowWire::Section::kRecords))
      ApplyRecords(payload);
    else if (kind == static_cast<uint8_t>(ShowWire::Section::kSounds))
      sounds_.Apply(payload);
    else
      show_.Apply(kind, payload);
  }
}

// Whether the player plays this viewer's scene with the same lists. Another scene is followed
// (loaded) when this program has it; the player's transforms wait until then.
bool SyncManager::SameScene(std::string_view scene, uint32_t signature) {
  const bool sameScene = scene == scene_;
  mismatch_ = !sameScene || signature != signature_;
  if (!mismatch_) return true;
  const std::string theirs(scene);
  bool known = false;
  for (const SceneInfo& info : Engine::Current().scenes()) known = known || info.name == theirs;
  if (!warnedScene_) {
    warnedScene_ = true;
    if (!sameScene && known)
      Debug::LogWarning("SyncManager: the player is in " + theirs + ", this viewer in " + scene_ +
                        "; following the player's scene");
    else
      Debug::LogWarning("SyncManager: the player's scene " + theirs + " is not this viewer's " +
                        scene_ + "; waiting for the player's scene");
  }
  if (!sameScene && known && !loadAsked_) {
    loadAsked_ = true;
    Engine::Current().LoadScene(theirs);
  } else if (Text* t = debugText) {
    t->text = "waiting for the player's scene";
  }
  return false;
}

void SyncManager::ApplyRecords(ShowWire::Reader r) {
  uint16_t first = 0, count = 0;
  if (!r.U16(first) || !r.U16(count)) return;
  const size_t n = std::min<size_t>(count, r.left() / MirrorWire::kRecordSize);
  const uint8_t* records = r.Bytes(n * MirrorWire::kRecordSize);
  if (!records) return;
  for (size_t k = 0; k < n && first + k < syncedGos.size(); ++k)
    SetTarget(first + k, MirrorWire::ReadRecordAt(records + k * MirrorWire::kRecordSize));
}

// --- every physics step (viewer) ------------------------------------------------------------

void SyncManager::FixedUpdate() {
  if (GameMode::GetMode() != Mode::Viewer) return;
  for (size_t i = 0; i < syncedGos.size(); ++i)
    if (syncedGos[i] && hasTarget_[i]) StepTowards(i);
}

// Moves object i smoothCoef of the way to its target; from a pose that is not sound (however
// it came about) it goes to the target at once. A step whose world scale would not be sound
// (a parent's scale times this one's) is not taken, and the target waits for a better record.
void SyncManager::StepTowards(size_t i) {
  Transform* t = syncedGos[i]->transform();
  const Transform* parent = t->parent();
  if (parent && !SoundPose(*parent)) return;
  const TransformData& target = targets[i];
  const bool fromSound = SoundPose(*t);
  const Vector3 scale =
      fromSound ? Approach(t->localScale(), target.scale, smoothCoef) : target.scale;
  if (!SoundScale(parent ? parent->lossyScale() * scale : scale) ||
      (fromSound && !DescendantsStaySound(i, scale / t->localScale()))) {
    hasTarget_[i] = 0;
    return;
  }
  if (fromSound)
    t->SetPositionAndRotation(Approach(t->position(), target.pos, smoothCoef),
                              Quat::Slerp(t->rotation(), target.rot, smoothCoef));
  else
    t->SetPositionAndRotation(target.pos, target.rot);
  t->SetLocalScale(scale);
}

bool SyncManager::DescendantsStaySound(size_t i, const Vector3& ratio) const {
  for (uint32_t d : descendants_[i])
    if (GameObject* go = syncedGos[d]; go && !SoundScale(go->transform()->lossyScale() * ratio))
      return false;
  return true;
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
