// The arcade's shot board: five lamps across the top of the view for the current series of
// shots (green a goal, red a miss), and the round's final tables, one row per shot (lamp,
// speed, action points): "FinalTable" for sensor play and "NoVrTable" for head-only play, both
// hidden until the round's end shows one.
#pragma once

class GameObject;
class ScoreManager;

namespace ShotBoard {
// A final table's height and the room under its rows for the score and the record (canvas
// pixels: the rows end this far above its bottom).
inline constexpr float kTableHeight = 424.f;
inline constexpr float kTableFoot = 100.f;

struct Objects {
  ScoreManager* board = nullptr;     // "ScoreManager"
  GameObject* lamps = nullptr;       // "ShotLamps"
  GameObject* finalTable = nullptr;  // "FinalTable" (inactive)
  GameObject* noVrTable = nullptr;   // "NoVrTable" (inactive)
};

Objects Place();

}  // namespace ShotBoard
