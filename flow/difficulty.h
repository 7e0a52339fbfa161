// The keeper the player chooses: easy, normal or hard. The choice is kept in the preferences
// ("difficulty": "easy", "normal" or "hard") and read once at start (Load); the menu's buttons
// and the command line change it (Set). It scales the arcade keeper's and wall's values (see
// KeeperSkill), never the rules of the game.
#pragma once

#include <optional>
#include <string_view>

enum class DifficultyLevel { Easy, Normal, Hard };

namespace Difficulty {
inline constexpr const char* kPrefsKey = "difficulty";

// What a level does to the keeper and the wall. `speed` multiplies the keeper's slide (his
// limit per IK pass and his move factor), `reach` how far out the keeper's and the wall's zones
// wake them (the keeper's zone's depth, the wall's zone's depth and width).
struct Scale {
  float speed = 1.f;
  float reach = 1.f;
};

DifficultyLevel Current();
// Makes `level` current and stores it in the preferences.
void Set(DifficultyLevel level);
// The stored level (normal when there is none, or one that is not a level's name).
void Load();

Scale ScaleOf(DifficultyLevel level);
const char* Name(DifficultyLevel level);
std::optional<DifficultyLevel> Parse(std::string_view name);
// The level a menu button of that name chooses ("KeeperEasy", "KeeperNormal", "KeeperHard").
std::optional<DifficultyLevel> ForButton(std::string_view buttonName);
const char* ButtonName(DifficultyLevel level);
}  // namespace Difficulty
