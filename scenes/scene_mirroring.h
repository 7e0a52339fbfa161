// The viewer mirroring of the play scenes: one SyncManager per scene, placed last in the
// build so that every object it lists or removes already exists. Both devices build the same
// scene and so list the same objects in the same order.
//
// On the player the balls are mirrored through stand-ins that follow them; on the viewer the
// parts that read the sensor, the headset or the gaze, and everything that makes balls, are
// removed at creation, and a spectator camera behind the mirrored headset shows the game.
#pragma once

#include <string>
#include <vector>

#include "scenes/launch_settings.h"

class SyncManager;

namespace SceneMirroring {
// Takes the addresses of --mirror-to and --mirror-port for the play scenes built from now on
// (without a call they use MirrorSettings' defaults).
void Configure(const MirrorSettings& settings);
const MirrorSettings& Settings();

inline constexpr int kBallStandIns = 3;
inline constexpr int kJointStandIns = 13;  // the marker body's joints below the head
inline constexpr int kZombieStandIns = 8;
inline constexpr const char* kSpectatorCamera = "SpectatorCamera";
inline constexpr const char* kDebugText = "NetDebugText";

// Places the SyncManager with the objects every play scene shares (the player's avatar, head
// rig and hands, the stand-ins of the balls and of the marker body, the keeper and team-mate
// when there) followed by `sceneObjects`, the scene's own, by name: "a/b" is child b of a,
// "a//b" the first b anywhere under a. Names the scene does not have are left out. At most 99
// objects fit into a datagram.
SyncManager* Place(const std::vector<std::string>& sceneObjects = {});
// The 18 bones of a humanoid figure, parents first, as names for Place.
std::vector<std::string> FigureBones(const std::string& figure);
}  // namespace SceneMirroring
