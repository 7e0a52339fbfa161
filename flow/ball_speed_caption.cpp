/*
 * Polls the kick control's static speed and choice flag each frame and rewrites the caption only
 * when either differs from the copies kept at the last write.
 */
#include "flow/ball_speed_caption.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "ball/new_ball_kick_control.h"
#include "platform/render/text_mesh.h"

void BallSpeedCaption::Start() {
  if (!text) throw std::logic_error("BallSpeedCaption needs its text");
  Show();
}

void BallSpeedCaption::Update() {
  if (NewBallKickControl::spd != shown_ || NewBallKickControl::chosenInMenu != chosen_) Show();
}

// Written over the text's own buffer, which holds the longest caption there can be.
void BallSpeedCaption::Show() {
  shown_ = NewBallKickControl::spd;
  chosen_ = NewBallKickControl::chosenInMenu;
  char line[48];
  int n = 0;
  // A limit of 18 gives 18 / 15 * 100 = "BALL SPEED: 120%". Even the longest int fits in 48
  // characters, so n is the full length.
  if (!chosen_)
    n = std::snprintf(line, sizeof line, "BALL SPEED: NORMAL");
  else
    n = std::snprintf(line, sizeof line, "BALL SPEED: %d%%",
                      static_cast<int>(std::lround(shown_ / kStandard * 100.f)));
  text->text.reserve(sizeof line);
  text->text.assign(line, static_cast<size_t>(n));
}
