// The bot's steps, one group per part of the game. Each group adds the steps of its scenes to
// a bot (Bot::OnScene); the Bot constructor adds every group.
#pragma once

#include <functional>
#include <optional>

#include "app/bot/bot.h"
#include "platform/math/vecmath.h"

// Logs a line of the bot's written like printf into a buffer on the stack, so the lines of
// kicks, headers and drops during play take nothing from the heap (a line too long for the
// buffer is still written whole).
void LogBotLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Consent window (toggle, then accept), player/viewer choice (player).
void AddLaunchSteps(Bot& bot);

// In any scene with a T-pose calibration that has not succeeded yet: take the T-pose and hold
// it until the calibration's success, then stand ready (the scene's step waits meanwhile).
void AddCalibrationSteps(Bot& bot);

// "freeScene": kicks a ball resting in reach towards the goal, heads a ball thrown at its head,
// touches the kick button when no ball is in play. "arcadeScene": starts the round (the
// calibration guard, or head-only the start "Button"), kicks or heads every ball of it, reads
// the final table, plays the balls that keep coming after it for 40 s, then looks at "Button"
// (back to the menu); each shot of the round ends with a "bot: shot N ..." line (ArcadeShots).
// Logs "engine: bot kicks K goals G headers H saves S blocks B" at the end of the run (unless
// it played zombies): S the round's shots the keeper touched, B those a wall player touched.
void AddFreePlaySteps(Bot& bot);
// Free play's way with the ball for other scenes (no ball limit, no summary line): the kicks go
// for the scene point `aim` gives, or for the goal when it gives none; `headed` (when set) is
// called at each header.
using BallPlayAim = std::function<std::optional<Vector3>()>;
Bot::Step BallPlayStep(BallPlayAim aim, std::function<void()> headed = {});

// "apocalypseScene": plays zombie mode with BallPlayStep, kicking at the nearest zombie; after
// the first game looks at "Button" for a second one and ends the run 3 s after that one ends.
// Logs "engine: bot zombie game N kills K goals G score S" at the end of each game, and at the
// end of the run (in place of free play's line) "engine: bot zombie kills K goals G headers H
// games N", the sums of every game.
void AddZombieSteps(Bot& bot);

// "changeModeScene": looks at the mode button of the bot's mode until it is pressed ("" and
// "free" pick "FreeMode", "arcade" "ArcadeMode" until one round has been played; the other
// modes wait until their scenes can be played).
void AddGazeMenuSteps(Bot& bot);

// "freeScene" in tutorial mode: follows the tutorial's steps (next presses, the head button,
// the look back at "BackButton"), leaving the kicks, headers and ball requests to free play;
// ends the run once back in the menu.
void AddTutorialSteps(Bot& bot);
