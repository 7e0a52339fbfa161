// Where a header sends a thrown ball, and where to put the head so that it goes for a target.
//
// The model follows the physics world one physics step at a time: the ball flies under gravity
// and meets the head on the first step that finds the two spheres overlapping, along the line
// of their centres. The contact keeps the combined bounciness of the normal speed (none below
// the bounce threshold) and the friction's grip takes up to 2/7 of the sliding speed (a solid
// ball that starts to roll; all of it for a ball whose rotation is frozen). The header rule then
// multiplies the velocity by (2.5, 1.4, 2.5) and the ball flies on, bouncing and sliding on the
// grass the same way.
//
// The scene gives the model its values (HeaderWorldOf) and the places the head can reach
// (HeadMoves): without a sensor the head rides on the camera and the gaze moves it, with one it
// follows the tracked head and a short step moves it.
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "platform/math/vecmath.h"

class SphereCollider;

struct HeaderWorld {
  float step = 0.01f;  // physics step, seconds
  Vector3 gravity{0, -9.81f, 0};
  float ballRadius = 0.11f;
  bool ballTurns = true;  // false: its rotation is frozen
  float headRadius = 0.11f;
  float headBounce = 0;  // the ball's and the head's combined bounciness and friction
  float headFriction = 0;
  float grassY = 0;  // the grass surface
  float grassBounce = 0;
  float grassFriction = 0;
};

struct HeaderBall {
  Vector3 position{0.f};  // after the last physics step
  Vector3 velocity{0.f};
};

// The ball just after the header rule, or nullopt when it misses the head (within 2 s).
struct HeadedBall {
  HeaderBall ball;
  float seconds = 0;  // from now to the contact
};
std::optional<HeadedBall> PredictHeader(const HeaderWorld& w, const HeaderBall& ball,
                                        const Vector3& head);

// How far the headed ball's flight passes from `target`: where it crosses the upright plane
// through the target facing the ball, the sideways distance and the height outside
// `heightTolerance` of the target's (squared, in square metres), and half a metre for each
// second of the flight (a slow ball is easier to stop). A ball that stops short costs more than
// any that arrives. A flight that surely costs more than `above` is not followed to its end:
// the cost returned is then a bound of it (above `above`, and no more exact).
float MissCost(const HeaderWorld& w, const HeaderBall& headed, const Vector3& target,
               float heightTolerance, float above = std::numeric_limits<float>::infinity());

// The best of the candidate head positions for that target; nullopt when none meets the ball.
struct HeaderAim {
  size_t index = 0;
  float cost = 0;
  float seconds = 0;  // to the contact
};
std::optional<HeaderAim> BestHead(const HeaderWorld& w, const HeaderBall& ball,
                                  const std::vector<Vector3>& heads, const Vector3& target,
                                  float heightTolerance);

// --- the scene's side ---------------------------------------------------------------------

// The head's collider in play (the head marker with the sensor, the camera-borne head without);
// null when there is none.
SphereCollider* HeadCollider();

// The physics of a header in the current scene: its step, gravity, the two spheres and the
// combined surfaces of ball and head and of ball and grass.
HeaderWorld HeaderWorldOf(const SphereCollider& ball, const SphereCollider& head);

// A place the head can be brought to before the ball arrives, scene frame.
struct HeadMove {
  Vector3 head;  // the collider's centre there
  Vector3 gaze;  // head-only play: the direction to look in (zero with a sensor)
  Vector3 step;  // sensor play: the step to take
};
// The candidates: gaze directions around the target's direction for a head riding on the
// camera, a grid of steps up to 0.3 m otherwise. `out` is cleared first.
void HeadMoves(const SphereCollider& head, const Vector3& target, std::vector<HeadMove>& out);
