// The bot's steps, one group per part of the game. Each group adds the steps of its scenes to
// a bot (Bot::OnScene); the Bot constructor adds every group.
#pragma once

class Bot;

// Consent window (toggle, then accept), player/viewer choice (player).
void AddLaunchSteps(Bot& bot);

// In any scene with a T-pose calibration that has not succeeded yet: take the T-pose and hold
// it until the calibration's success, then stand ready (the scene's step waits meanwhile).
void AddCalibrationSteps(Bot& bot);

// "freeScene": kicks a ball resting in reach towards the goal, heads a ball thrown at its head,
// touches the kick button when no ball is in play; logs "engine: bot kicks K goals G headers H"
// at the end of the run.
void AddFreePlaySteps(Bot& bot);

// "changeModeScene": looks at the mode button of the bot's mode until it is pressed ("" and
// "free" pick "FreeMode"; the other modes wait until their scenes can be played).
void AddGazeMenuSteps(Bot& bot);
