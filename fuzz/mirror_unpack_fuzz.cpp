// The viewer's handling of received datagrams: the unpacker, the acceptance rule and the
// smoothing that follows. An input is a run of datagrams, each a 2-byte little-endian length and
// that many bytes (the last one cut where the input ends). After every datagram the mirrored
// objects must hold finite positions and scales and unit rotations.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mirroring/sync_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/game_mode.h"

namespace {
constexpr int kObjects = 40;  // more than a real datagram of the free scene holds

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckObjects(const SyncManager& sync) {
  for (const Ref<GameObject>& go : sync.syncedGos) {
    const Transform* t = go->transform();
    const Vector3 p = t->position(), s = t->localScale();
    const Quaternion q = t->rotation();
    for (float f : {p.x, p.y, p.z, s.x, s.y, s.z}) Check(std::isfinite(f));
    Check(std::fabs(glm::length(q) - 1.f) < 1e-3f);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameLog::Get().SetMuted(true);
  Engine engine;
  engine.time().fixedDeltaTime = 0.01f;
  // Made as a player (no receive thread); the frames then run as the viewer.
  GameMode::SetMode(Mode::Player);
  engine.BeginConstruction();
  auto* sync = GameObject::Create("SyncManager")->AddComponent<SyncManager>();
  sync->destination = {"127.0.0.1", 9};
  // A chain of parents and children, as the avatar's bones are.
  Transform* parent = nullptr;
  for (int i = 0; i < kObjects; ++i) {
    GameObject* go = GameObject::Create("Synced", i % 2 ? parent : nullptr);
    sync->syncedExistingObjects.emplace_back(go);
    parent = go->transform();
  }
  engine.EndConstruction();
  GameMode::SetMode(Mode::Viewer);

  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
    at += 2;
    if (length > size - at) length = size - at;
    const int32_t before = sync->frame;
    sync->Unpack(data + at, length);
    // Only an accepted packet number moves the last accepted one.
    if (sync->frame != before) Check(MirrorWire::Accepts(before, sync->frame));
    at += length;
    engine.Frame(0.01);
    CheckObjects(*sync);
  }
  GameMode::Reset();
  return 0;
}
