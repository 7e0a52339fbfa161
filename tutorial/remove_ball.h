// The tutorial's "remove the ball": the scene's first ball goes, if there is one.
#pragma once

#include "ball/ball_manager.h"
#include "platform/engine/engine.h"

namespace Tutorial {
inline void RemoveBall() {
  if (BallManager* ball = FindObjectOfType<BallManager>()) Destroy(ball->gameObject());
}
}  // namespace Tutorial
