// The viewer's handling of received datagrams: the unpacker of both kinds (transform and show
// datagrams), the acceptance rule and the smoothing that follows, on bone chains as deep as the
// figures' with colliders hanging from the bones. An input is a run of chunks, each a 2-byte
// little-endian length, a kind byte and that many bytes (the last one cut where the input
// ends); a kind with bit 0 set is sent as a show datagram: a valid header for this viewer
// (packet number from the chunk's first 4 bytes) and the rest of the chunk as its sections.
// After every datagram and frame every object of the scene must stand at a finite world pose,
// and the mirrored objects must hold unit rotations.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mirroring/show_wire.h"
#include "mirroring/sync_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sensorlink/game_mode.h"

namespace {
constexpr int kChains = 3;
constexpr int kDepth = 20;  // deeper than a figure's bone chain from the scene's root

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckScene(const SyncManager& sync) {
  for (GameObject* go : Engine::Current().objects()) {
    if (!go) continue;
    const Transform* t = go->transform();
    Check(Finite(t->position()) && Finite(t->lossyScale()));
    const Quaternion q = t->rotation();
    Check(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  }
  for (const Ref<GameObject>& go : sync.syncedGos)
    Check(std::fabs(glm::length(go->transform()->rotation()) - 1.f) < 1e-3f);
}

void Build(SyncManager& sync) {
  for (int c = 0; c < kChains; ++c) {
    Transform* parent = nullptr;
    for (int i = 0; i < kDepth; ++i) {
      GameObject* bone = GameObject::Create("Bone", parent);
      bone->transform()->SetLocalPosition({0.f, 0.1f, 0.f});
      GameObject* collider = GameObject::Create("Collider", bone->transform());
      collider->transform()->SetLocalPosition({0.05f, 0.f, 0.f});
      sync.syncedExistingObjects.emplace_back(bone);
      parent = bone->transform();
    }
  }
  GameObject* shown = GameObject::Create("Shown");
  GameObject::Create("Score", shown->transform())->AddComponent<Text>("SCORE: 0");
  GameObject::Create("Prompt", shown->transform())->AddComponent<TextMesh>("");
  GameObject::Create("Lamp", shown->transform())->AddComponent<Image>();
  GameObject::Create("Burst", shown->transform())->AddComponent<ParticleSystem>();
  for (Transform* t : shown->transform()->children())
    sync.shownObjects.emplace_back(t->gameObject());
  sync.shownObjects.emplace_back(shown);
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
  Build(*sync);
  engine.EndConstruction();
  GameMode::SetMode(Mode::Viewer);

  std::vector<uint8_t> show(ShowWire::kMaxLength);
  size_t at = 0;
  while (at + 3 <= size) {
    size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
    const uint8_t kind = data[at + 2];
    at += 3;
    if (length > size - at) length = size - at;
    const uint8_t* chunk = data + at;
    at += length;
    const int32_t before = sync->frame;
    if (kind & 1) {
      int32_t number = 0;
      if (length >= 4) std::memcpy(&number, chunk, 4);
      ShowWire::Writer w(show.data(), show.size());
      w.Header(number, sync->ListSignature(), Engine::Current().activeSceneName());
      if (length > 4) w.Bytes(chunk + 4, std::min(length - 4, w.room()));
      sync->Unpack(show.data(), w.length());
    } else {
      sync->Unpack(chunk, length);
      // Only an accepted packet number moves the last accepted one.
      if (sync->frame != before) Check(MirrorWire::Accepts(before, sync->frame));
    }
    engine.Frame(0.01);
    CheckScene(*sync);
  }
  GameMode::Reset();
  return 0;
}
