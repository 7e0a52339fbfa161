// Mirrors a fixed list of scene objects from the player's device to a viewer's. On the player
// it packs the world position, world rotation, local scale and own active flag of every listed
// object into one datagram per frame and sends it to `destination`; on the viewer it receives
// datagrams on the socket layer's thread, keeps the newest, unpacks it in the frame tick and
// moves each object halfway (smoothCoef) towards its received state every physics step.
//
// Beside each transform datagram the player sends a show datagram of the same packet number
// (written 90 behind it, show_wire.h): the scene's name, the shown objects' flags, looks and
// texts (MirroredShow), the sounds (SoundRelay) and the records of listed objects beyond the 99
// a transform datagram holds. Both are sent at the end of the frame, once every tick has placed
// its objects.
//
// The role is read from GameMode at creation and fixes which socket exists. Both devices list
// the same objects in the same order: an object is known on the wire only by its index. The
// destroy and enable lists are carried out at creation, at once (the destroyed parts of the
// other role never start). All scene references are borrowed; `debugText` is optional.
//
// The viewer follows one player (SenderLock): the pinned `mirrorFrom`, else the first sender
// heard, until it has been silent for 3 s; the player followed in the scene before is kept.
// Received input is checked: a datagram shorter than its packet number is dropped, a record
// outside what a pitch holds (MirrorWire::Usable) is skipped (the others still apply), a pose
// that would make the object's world pose unsound (a world scale beyond 10^-6..10^3) is not
// applied, and an object keeps its own state until a record for it has been accepted. A
// player in another scene is followed there (the scene is loaded); a player whose lists differ
// from this viewer's is not applied at all ("waiting for the player's scene").
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirroring/mirror_wire.h"
#include "mirroring/mirrored_show.h"
#include "mirroring/sender_lock.h"
#include "mirroring/sound_relay.h"
#include "mirroring/transform_data.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/net/udp_socket.h"

class Text;
class Texture2D;

class SyncManager : public Behaviour {
 public:
  std::string ClassName() const override { return "SyncManager"; }

  // --- scene values --------------------------------------------------------------------
  float smoothCoef = 0.5f;
  std::vector<Ref<Object>> objDestroyOnViewer;  // components or scene objects
  std::vector<Ref<GameObject>> goDestroyOnViewer;
  std::vector<Ref<GameObject>> goEnableOnViewer;
  std::vector<Ref<GameObject>> goDestroyOnPlayer;
  std::vector<Ref<GameObject>> syncedExistingObjects;  // wire order
  Ref<Text> debugText;
  float netDebugSmoothCoef = 0.2f;
  // Where the player sends; what the viewer binds (all local addresses by default; port 0
  // lets the system pick one, see listeningPort()).
  UdpEndpoint destination{"127.0.0.1", 15000};
  UdpEndpoint listenOn{"0.0.0.0", 15000};
  // The only sender the viewer accepts (unset: the first one it hears).
  std::optional<UdpSource> mirrorFrom;
  // The objects whose shown state goes in the show datagram, and the pictures both devices
  // know (MirroredShow). Both devices list the same, in the same order.
  std::vector<Ref<GameObject>> shownObjects;
  std::vector<std::shared_ptr<Texture2D>> shownTextures;

  // --- state -----------------------------------------------------------------------------
  std::vector<Ref<GameObject>> syncedGos;
  std::vector<TransformData> targets;
  // Player: the send buffer (MAX_BUFFER_SIZE bytes, allocated once). Viewer: the newest
  // datagram taken from the receive thread.
  std::vector<uint8_t> buffer;
  size_t dataLength = 0;
  // The same for the show datagram (ShowWire::kMaxLength bytes).
  std::vector<uint8_t> showBuffer;
  size_t showLength = 0;
  int32_t frame = 0;  // player: last packet sent; viewer: last packet accepted
  std::atomic<bool> gotNewData{false};
  float fps = 0.f;
  float smoothedPackTime = 0.f, smoothedUnpackTime = 0.f;
  float smoothedSendTime = 0.f, smoothedFrameTime = 0.f;
  std::string debugString;

  // Closes the socket too (as OnDestroy does), so that however the component goes the receive
  // thread has ended before the hand-over it writes to is freed.
  ~SyncManager() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Appends an object with a fresh zeroed target; it takes the next record number.
  void AddObjectSync(GameObject* go);

  void CreateSender();
  void CreateListener();
  void StartListening();
  bool SendData(const uint8_t* data, size_t length);
  void CloseUdpClient();

  // The viewer's bound port (0 on the player).
  uint16_t listeningPort() const { return listener_ ? listener_->port() : 0; }
  // Whether record i has been accepted at least once (its target is a real state).
  bool HasTarget(size_t i) const { return i < hasTarget_.size() && hasTarget_[i]; }

  // Pack writes the transform datagram into `buffer` (the first 99 objects); PackShow the
  // show datagram with the same number into `showBuffer` (false when there is no room for
  // its header). Unpack applies a received datagram of either kind (the frame tick passes the
  // newest of each).
  bool Pack();
  bool PackShow();
  void Unpack(const uint8_t* data, size_t length);

  // Viewer: whether the player's scene and lists are this viewer's (or not known yet).
  bool followsPlayersScene() const { return !mismatch_; }
  // Viewer: the player followed (none before the first datagram).
  std::optional<UdpSource> following() const;
  const MirroredShow& show() const { return show_; }
  const SoundRelay& sounds() const { return sounds_; }
  // Forgets the player the viewers of this process followed last (the next viewer follows the
  // first one it hears; tests that make viewer after viewer).
  static void ForgetFollowedPlayer();
  // Signs both lists (the synced objects' and the shown objects' names, in order).
  uint32_t ListSignature() const { return signature_; }

 private:
  using Clock = std::chrono::steady_clock;
  void CreateOnViewer();
  void CreateOnPlayer();
  Routine SendAtEndOfFrame();
  void PlayerFrame();
  void ViewerFrame();
  void Received(const uint8_t* data, size_t length, const UdpSource& from);  // receive thread
  bool TakeNewest();
  void LogNews(const SenderLock::News& news);
  void UnpackTransforms(const uint8_t* data, size_t length);
  void UnpackShow(const uint8_t* data, size_t length);
  bool SameScene(std::string_view scene, uint32_t signature);
  void ApplyRecords(ShowWire::Reader r);
  void SetTarget(size_t i, const MirrorWire::Record& r);
  void StepTowards(size_t i);
  void FindDescendants();
  bool DescendantsStaySound(size_t i, const Vector3& ratio) const;
  void ForgetPlayer();
  float Smooth(float value, float sample) const;
  void AppendStat(const char* label, float value);
  void ShowStats();

  std::unique_ptr<UdpSender> sender_;
  std::unique_ptr<UdpListener> listener_;
  std::mutex incomingMutex_;  // guards the incoming datagrams, their lengths and lock_
  std::vector<uint8_t> incoming_, incomingShow_;        // the newest of each kind not yet taken
  size_t incomingLength_ = 0, incomingShowLength_ = 0;  // 0: none
  std::atomic<bool> newsWaits_{false};
  SenderLock::News pendingNews_;  // what the receive thread has to tell the log
  SenderLock lock_;
  size_t receivedLength_ = 0, receivedShowLength_ = 0;  // the datagrams in the buffers (viewer)
  int32_t showFrame_ = 0;                               // viewer: the last show datagram accepted
  MirroredShow show_;
  SoundRelay sounds_;
  uint32_t signature_ = 0;
  std::string scene_;  // the scene this one was made in
  bool mismatch_ = false;
  bool warnedScene_ = false;
  bool loadAsked_ = false;
  std::optional<UdpSource> followed_;  // main thread's copy of lock_.following()
  std::vector<uint8_t> hasTarget_;
  std::vector<std::vector<uint32_t>> descendants_;  // per listed object, the listed ones below
  Clock::time_point lastFrame_{};
  Clock::time_point lastUnpack_{};
  bool unpackedOnce_ = false;
  bool warnedTooMany_ = false;
  bool warnedSend_ = false;
  bool unheard_ = false;  // a send of this frame was refused: nobody listens
};
