// The arcade goal's defenders, humanoid figures that hunt the ball: the goalkeeper under
// "GoalKeeperModel" (the hunting figure "GoalKeeper" its first child, beside the standing
// "GoalKeeperAnimation" shown while he idles, his "GoalKeeperTrigger" zone and his stepping
// foot targets) in front of the goal line, and the defensive wall under "WallGuys": each wall
// player under a slot object of its own, the object the wall's re-placement moves, with the
// wall's zone beside the first player. The hunters' bones are tagged "GoalKeeper" (the keeper)
// and "WallKeeper" (the wall).
#pragma once

class GameObject;
class Transform;

namespace KeeperFigures {

struct Placed {
  Transform* keeperModel = nullptr;     // "GoalKeeperModel"
  Transform* animatedKeeper = nullptr;  // "GoalKeeperAnimation", turned to face the shooter
  GameObject* wallGuys = nullptr;       // "WallGuys"
};

Placed Place();

// The keeper alone, "GoalKeeperModel" with its figures, zone and foot targets (free play places
// one inactive for the tutorial's last step).
Transform* PlaceKeeper();
// The wall alone, "WallGuys" (free play places it inactive; the tutorial keeps it hidden).
GameObject* PlaceWall();

}  // namespace KeeperFigures
