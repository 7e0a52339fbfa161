// The arcade goal's defenders: the goalkeeper under "GoalKeeperModel" (its figure the first
// child, beside its "GoalKeeperTrigger" zone) on the goal line, and the defensive wall under
// "WallGuys": each wall player under a slot object of its own, the object the wall's
// re-placement moves, with the wall's trigger zone beside the first player.
#pragma once

class GameObject;
class Transform;
namespace Pitch {
struct Objects;
}

namespace KeeperFigures {

struct Placed {
  Transform* keeperModel = nullptr;  // "GoalKeeperModel"
  GameObject* wallGuys = nullptr;    // "WallGuys"
};

Placed Place(const Pitch::Objects& pitch);

}  // namespace KeeperFigures
