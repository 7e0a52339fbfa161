// The arcade round's flow in "arcadeScene": the "GameModeChanger" with the calibration prompts,
// the head-only start screen ("StartScreen" holding the gaze "Button") and banner, the restart
// controls (the sensor table's "RestartButton" child and "RestartNoSensor", each holding a
// "Button"), the goal counts of both final tables, the free-play spawn place and ball.
#pragma once

#include "scenes/shot_board.h"

class GameModeChanger;
struct PlayerRig;

namespace RoundFlow {
GameModeChanger* Place(const PlayerRig& rig, const ShotBoard::Objects& board);
}
