#include "scenes/keeper_figures.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"

namespace KeeperFigures {
namespace {
using namespace PitchLayout;

// The keeper's zone: a ball entering it wakes the keeper. It spans the goal's width and height
// with a margin and reaches 2.5 m out from the line: a shot at 15-19 m/s crosses it in about
// 0.15 s, the keeper's time to react.
const Vector3 kKeeperZoneSize{8.5f, 3.2f, 2.5f};

// The wall stands 9 m in front of the goal line, three players 0.45 m apart.
constexpr int kWallPlayers = 3;
const Vector3 kWallStart{-0.45f, kGrassY, kGoalLineZ + 5.f};

GameObject* Zone(const char* name, Transform* parent, const Vector3& centre, const Vector3& size) {
  GameObject* zone = GameObject::Create(name, parent);
  zone->tag = "GoalKeeperTrigger";
  zone->transform()->SetPosition(centre);
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return zone;
}

Transform* PlaceKeeper(const Pitch::Objects& pitch) {
  GameObject* model = GameObject::Create("GoalKeeperModel");
  model->transform()->SetPosition({0, kGrassY, kGoalLineZ});
  GameObject* keeper = GameObject::Create("GoalKeeper", model->transform());
  keeper->transform()->SetPosition({0, kGrassY, kGoalLineZ + 0.4f});
  (void)pitch;
  Zone("GoalKeeperTrigger", model->transform(),
       {0, kGrassY + kKeeperZoneSize.y / 2, kGoalLineZ + kKeeperZoneSize.z / 2}, kKeeperZoneSize);
  return model->transform();
}

GameObject* PlaceWall() {
  GameObject* wall = GameObject::Create("WallGuys");
  for (int i = 0; i < kWallPlayers; ++i) {
    GameObject* slot = GameObject::Create("WallSlot" + std::to_string(i), wall->transform());
    slot->transform()->SetPosition(kWallStart + Vector3{0.45f * i, 0, 0});
    GameObject::Create("WallPlayer" + std::to_string(i), slot->transform());
    if (i == 0)
      Zone("WallTrigger", slot->transform(), kWallStart + Vector3{0.45f, 1.f, 0.9f},
           {0.45f * kWallPlayers + 0.6f, 2.f, 1.2f});
  }
  return wall;
}
}  // namespace

Placed Place(const Pitch::Objects& pitch) {
  Placed out;
  out.keeperModel = PlaceKeeper(pitch);
  out.wallGuys = PlaceWall();
  return out;
}

}  // namespace KeeperFigures
