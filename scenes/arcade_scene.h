// "arcadeScene": the arcade pitch. The goal, net and posts of free play; the goalkeeper and the
// defensive wall; the five attack points with their markers and drop machines; the arcade ball
// at the first point; the shot board; the goal's celebration, fireworks and fade; and the gaze
// with a "BackButton" to the menu.
#pragma once

class Engine;

void BuildArcadeScene();
void RegisterArcadeScene(Engine& engine);
