// What a player can chase, placed in the scenes: the kick's speed readout of the play scenes,
// the best scores' board of the mode menu and the lines the arcade's final tables add to the
// ten shots (the round's fastest kick, the best round, "NEW BEST!").
#pragma once

#include "platform/math/vecmath.h"
#include "scenes/shot_board.h"

class Camera;
class DuelMatch;
class GameObject;
class GoalReplay;
class KickSpeedReadout;
class RoundRecord;
class Transform;
struct PlayerRig;

namespace ScoreBoards {
// "KickSpeedReadout": the 3D text that stands near each kicked ball's path, turned to the
// headset camera (borrowed; may be null).
KickSpeedReadout* PlaceKickReadout(Camera* headset);
// "BestScoresBoard": the best of every mode on a dark board at `at`, its readable side (-z)
// turned by `facing`, filled from the preferences when the scene is built.
GameObject* PlaceMenuBoard(const Vector3& at, const Quaternion& facing);
// "RoundRecord" with a line under each final table of the shot board.
RoundRecord* PlaceRoundRecord(const ShotBoard::Objects& board);
// "DuelMatch": the duel's banner over the pitch ("PLAYER 1", the handover) and its table
// "DuelTable" (inactive), over the round's final tables.
DuelMatch* PlaceDuel(const ShotBoard::Objects& board);
// "GoalReplay": the replay board "ReplayBoard" high in the stands behind the goal, on the
// left, its camera "ReplayCamera" (seen from `angle`, the TV camera's transform), keeping the
// poses of the player's avatar and of every figure under `keeper`. Puts the keeper's models
// on kLiveOnlyLayer. All borrowed.
GoalReplay* PlaceReplay(const PlayerRig& rig, Transform* keeper, Transform* angle);
}  // namespace ScoreBoards
