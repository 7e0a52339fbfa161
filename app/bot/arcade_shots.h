// What became of each of the bot's shots in an arcade round, watched frame by frame on the
// round's own ball from the kick (or header) to the next one: whether the ball reached the
// keeper's zone and the keeper's hunt started, whether it crossed the wall's zone and the wall
// reacted, whether the keeper or a wall player touched it, whether it scored, and whether it
// went through a standing figure untouched. Each shot ends with one line
//   "bot: shot N RESULT, keeper zone Y hunt Y, wall zone N reacted N, through 0"
// (RESULT goal, saved, blocked or missed; Y or N), and the round's counts go into the bot's
// closing line. Steady frames allocate nothing (the figures' list is reused).
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class BallManager;
class HumanoidInvKinematic;

class ArcadeShots {
 public:
  ArcadeShots();
  ~ArcadeShots();
  ArcadeShots(const ArcadeShots&) = delete;
  ArcadeShots& operator=(const ArcadeShots&) = delete;

  // A kick or header of `ball` (the round's) has just been made: the last shot ends.
  void Begin(BallManager* ball);
  // Once a frame while the round runs.
  void Watch();
  // The round is over: the last shot ends.
  void End();

  int saves = 0;   // shots the keeper touched
  int blocks = 0;  // shots a wall player touched

 private:
  struct Shot {
    bool open = false;
    bool goal = false, keeperTouch = false, wallTouch = false;
    bool keeperZone = false, hunted = false, wallZone = false, wallReacted = false;
    int through = 0;
  };
  void Close();
  void WatchFigure(HumanoidInvKinematic* f, const Vector3& from, const Vector3& to);
  Ref<BallManager> ball_;
  Vector3 last_{0.f};
  Shot shot_;
  int number_ = 0;
  std::vector<HumanoidInvKinematic*> figures_;
};
