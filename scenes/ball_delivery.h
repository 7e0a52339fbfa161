// Ball delivery of the play scenes where the player asks for balls: the resting-ball spawner
// and the hand buttons with a sensor, the two drop machines and their gaze buttons without
// one, the gaze on the headset camera with "BackButton", and the switch between the two kinds
// of play.
#pragma once

#include "scenes/pitch.h"
#include "scenes/player_rig.h"

class BallDropScript;
class TouchSpawnBall;
struct PlayerRig;
class Transform;

namespace BallDelivery {
// A ball machine's look on `machine`, whose origin is its throw point 1 m over the grass: it
// stands on the grass on a base and a post, the ball waiting inside its housing, a hopper of
// balls on top and the barrel pointing along its +z (at the player).
void DressDropMachine(Transform* machine);

// "BackButton" ("Menu") in free play and the arcade: on the player's right, a little above his
// eyes, under the tutorial's panel; narrow and 2.5 m before the player's spot (about 2.3 m
// before his eyes once he stands there), so that it lies whole in one eye of the phone's viewer
// (each eye sees about 27 degrees to either side) while its inner edge stays 11 degrees off the
// line of sight.
inline const Vector3 kBackButtonSpot{-0.7f, PitchLayout::kGrassY + 1.95f,
                                     PitchLayout::kPlayerZ - 2.5f};
inline constexpr float kBackButtonWidth = 0.6f;
// What Build made (borrowed; the scene owns them).
struct Delivery {
  TouchSpawnBall* spawner = nullptr;
  BallDropScript* dropper = nullptr;       // the left machine, the scene's first
  BallDropScript* rightDropper = nullptr;  // the right machine, thrown from by "rightDrop" only
  GameObject* kickButton = nullptr;
  GameObject* headButton = nullptr;
};

// The spawner, its ball spot, the hand buttons, both drop machines and the kick limit; balls
// are thrown or kicked towards `player` and the pitch's gate.
Delivery Build(const Pitch::Objects& pitch, Transform* player);
// "BackButton" at kBackButtonSpot, facing the player.
GameObject* PlaceBackButton();
// The gaze on the rig's headset, "BackButton" and the drop buttons "leftDrop" and "rightDrop".
void PlaceGazeControls(const PlayerRig& rig, const Delivery& d);
// With a sensor the hand buttons are the controls and the drop buttons are hidden; without
// one it is the other way round.
void SwitchBySensor(const Delivery& d, const PlayerRig& rig);
}  // namespace BallDelivery
