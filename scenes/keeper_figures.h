// The arcade goal's defenders, humanoid figures that hunt the ball: the goalkeeper under
// "GoalKeeperModel" (its figure the first child, beside its "GoalKeeperTrigger" zone and its
// stepping foot targets) in front of the goal line, and the defensive wall under "WallGuys":
// each wall player under a slot object of its own, the object the wall's re-placement moves,
// with the wall's zone beside the first player. The bones of the keeper are tagged
// "GoalKeeper", those of the wall players "WallKeeper".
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

// The keeper alone, "GoalKeeperModel" with its figure, zone and foot targets (free play places
// one inactive for the tutorial's last step).
Transform* PlaceKeeper();

}  // namespace KeeperFigures
