// The pitch of the play scenes: the grass, the goal with posts, crossbar, net, goal trigger and
// centre, the curl zone in front of the goal, the out-of-play zones, the team-mate, and the
// templates of the ball and the hand buttons. Positions follow scenes/LAYOUT.md.
#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"

class SpawnButton;
enum class ButtonType;

namespace Pitch {

// The ball (a size-5 football) and the values of its BallManager.
//
// A kick applies, for one physics step of dt = 0.01 s, the force k * s * SpeedMult, with s the
// clamped foot speed in [0.45, 0.75] and k the foot's direction with a vertical part of at least
// 0.15 / s. That is a velocity change of |k| s SpeedMult dt / m:
//  - the horizontal part is s * SpeedMult * dt / m: 19.0 m/s at s = 0.75 (a full-strength
//    instep drive, about 70 km/h) and 11.4 m/s at s = 0.45 with SpeedMult = 1090;
//  - the vertical part of a flat kick is 0.15 * SpeedMult * dt / m = 3.8 m/s whatever s is:
//    0.78 s in the air, top of the flight 0.74 m above the start.
// From the spot 11 m out a full-strength straight kick reaches the goal line after 0.58 s with
// the ball's centre 0.67 m above the grass (crossbar 2.44 m), and lands in the net. A weak one
// lands after 8.8 m and rolls over the line. A foot rising through the ball (k.y = 0.3) sends
// it over the line with its centre about 1.6 m high, still under the crossbar.
inline constexpr float kBallRadius = 0.11f;
inline constexpr float kBallMass = 0.43f;
inline constexpr float kSpeedMult = 1090.f;
inline constexpr float kYmultiply = 1.f;
// No air drag: the drop machine's throw to the head is computed for a drag-free flight (with
// a drag of 0.1 the ball falls 0.25 m short and passes under the head). The spin slows with the
// angular drag and the grass's friction brings a rolling ball to rest.
inline constexpr float kBallDrag = 0.f;
inline constexpr float kBallAngularDrag = 0.2f;
// Spin limit, a game engine's usual default: the kick force acts at a point 1 m from the world
// origin (the sensor), i.e. about 1.2 m from the ball, and would otherwise spin it at over
// 150 rad/s, so that a ball stopped by a kick away from the goal would roll off on its spin.
inline constexpr float kBallMaxSpin = 7.f;
// The return impulse backPower * (d.x, r - h, d.z - back) (r about 3.5 m) of a keeper save
// from the goal line reaches the player 11.5 m away: launch speeds 1.28 * (3.25, 10) m/s for
// a 0.43 kg ball give a flight of 0.85 s and 10.9 m, so the ball comes back at the player's
// feet at a catchable 13 m/s.
inline constexpr float kBackPower = 0.55f;
// The revive countdown only runs for a kicked ball (isKicked, which nothing sets); it is held
// at the value the contacts give it.
inline constexpr float kReviveTime = 5.f;

// Goal: inner width 7.32 m, inner height 2.44 m, posts and crossbar 0.12 m thick, net 2 m deep.
inline constexpr float kGoalHalfWidth = 3.66f;
inline constexpr float kGoalHeight = 2.44f;
inline constexpr float kPostThickness = 0.12f;
inline constexpr float kNetDepth = 2.f;
inline constexpr float kNetThickness = 0.4f;

// The objects a scene wires to others.
struct Objects {
  Transform* grass = nullptr;         // "Grass"
  Transform* centerOfGate = nullptr;  // "CenterOfGate"
  GameObject* goal = nullptr;         // "Goal" (posts, crossbar, net, "Gate")
  GameObject* teamMate = nullptr;     // "TeamMate"
};

// Builds the grass, the goal, the curl zone, the out-of-play zones and the team-mate.
Objects Build();

// The ball template "Ball": rigid body, sphere collider, tag "Ball", BallManager with the values
// above, its kick sound and whistle, and its shadow. The scene hands `player`, `grass` and
// `CenterOfGate` to each clone.
Prefab BallTemplate();
// Dresses `model` as the ball's look: the football's sphere at the ball's size (the template's
// "BallModel", and the viewer's stand-ins for the balls).
void DressBallModel(GameObject& model);

// A hand button (sphere trigger with a red cool-down sphere) of the given type.
SpawnButton* PlaceButton(const char* name, ButtonType type, const Vector3& position);

}  // namespace Pitch
