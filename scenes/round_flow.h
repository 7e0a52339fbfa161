// The arcade round's flow in "arcadeScene": the "GameModeChanger" with the calibration prompts,
// the head-only start screen ("StartScreen" holding the gaze "Button") and banner, the restart
// controls (the sensor table's "RestartButton" child and "RestartNoSensor", each holding a
// "Button"), the goal counts of both final tables, the free-play spawn place and ball.
#pragma once

#include "scenes/shot_board.h"

class GameModeChanger;
class RGBCalibrationVisualizer;
struct PlayerRig;

namespace RoundFlow {
GameModeChanger* Place(const PlayerRig& rig, const ShotBoard::Objects& board);
// Hangs the calibration prompts over the calibration view's pictures, so that they show while
// the view does (from the scene's start until the calibration succeeds, and again at every new
// calibration start) instead of staying in the line of sight through the round.
void HangPromptsOnCalibrationView(GameModeChanger& changer, RGBCalibrationVisualizer& view);
}  // namespace RoundFlow
