// The start every play scene's set-up shares: the physics step of play, the pitch, the player's
// spot and the player's rig, with the day's sun where the scene is played by day.
#pragma once

#include "scenes/pitch.h"
#include "scenes/player_rig.h"

namespace PlayScene {

enum class Sky { Day, OwnLight };  // OwnLight: the scene lights itself after this

struct Base {
  Pitch::Objects pitch;
  Transform* playerSpot = nullptr;  // "PlayerSpot", on the grass where the player stands
  PlayerRig rig;
};

// Builds the shared objects into the scene being built. Play runs at the 0.01 s physics step
// the mode menu sets; a scene entered directly gets it too, so that kicks and the ball's
// countdowns are the same either way.
Base Build(Sky sky);

}  // namespace PlayScene
