// Mirrors a fixed list of scene objects from the player's device to a viewer's. On the player
// it packs the world position, world rotation, local scale and own active flag of every listed
// object into one datagram per frame and sends it to `destination`; on the viewer it receives
// datagrams on the socket layer's thread, keeps the newest, unpacks it in the frame tick and
// moves each object halfway (smoothCoef) towards its received state every physics step.
//
// The role is read from GameMode at creation and fixes which socket exists. Both devices list
// the same objects in the same order: an object is known on the wire only by its index. The
// destroy and enable lists are carried out at creation, at once (the destroyed parts of the
// other role never start). All scene references are borrowed; `debugText` is optional.
//
// Received input is checked: a datagram shorter than its packet number is dropped, a record
// with a number that is not finite (or absurdly large) or a rotation far from unit length is
// skipped (the others still apply), and an object keeps its own state until a record for it
// has been accepted.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mirroring/mirror_wire.h"
#include "mirroring/transform_data.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/net/udp_socket.h"

class Text;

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

  // --- state -----------------------------------------------------------------------------
  std::vector<Ref<GameObject>> syncedGos;
  std::vector<TransformData> targets;
  // Player: the send buffer (MAX_BUFFER_SIZE bytes, allocated once). Viewer: the newest
  // datagram taken from the receive thread.
  std::vector<uint8_t> buffer;
  size_t dataLength = 0;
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

  // Pack writes the datagram into `buffer`; false (and nothing written) with more objects
  // than fit. Unpack applies a received datagram (the frame tick passes the newest one).
  bool Pack();
  void Unpack(const uint8_t* data, size_t length);

 private:
  using Clock = std::chrono::steady_clock;
  void CreateOnViewer();
  void CreateOnPlayer();
  void PlayerFrame();
  void ViewerFrame();
  void Received(const uint8_t* data, size_t length);  // receive thread
  bool TakeNewest();
  float Smooth(float value, float sample) const;
  void AppendStat(const char* label, float value);
  void ShowStats();

  std::unique_ptr<UdpSender> sender_;
  std::unique_ptr<UdpListener> listener_;
  std::mutex incomingMutex_;       // guards incoming_ and incomingLength_
  std::vector<uint8_t> incoming_;  // the newest datagram not yet taken
  size_t incomingLength_ = 0;
  size_t receivedLength_ = 0;  // length of the datagram in `buffer` (viewer)
  std::vector<uint8_t> hasTarget_;
  Clock::time_point lastFrame_{};
  Clock::time_point lastUnpack_{};
  bool unpackedOnce_ = false;
  bool warnedTooMany_ = false;
  bool warnedSend_ = false;
};
