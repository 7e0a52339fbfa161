/*
 * Keeps the chosen level in one variable for the whole program and maps levels to scale factors,
 * stored names and button names. Set changes the variable and the preference together, and Load
 * reads the preference back through Parse. The two lookups by name run the forward mappings over
 * the levels, so each name is spelled in one place only.
 */
#include "flow/difficulty.h"

#include <string>

#include "platform/engine/player_prefs.h"

namespace Difficulty {
namespace {
DifficultyLevel current = DifficultyLevel::Normal;

// Parse and ForButton search only this list, so a level left out of it could be neither loaded nor
// chosen by button.
constexpr DifficultyLevel kLevels[] = {DifficultyLevel::Easy, DifficultyLevel::Normal,
                                       DifficultyLevel::Hard};
}  // namespace

DifficultyLevel Current() { return current; }

void Set(DifficultyLevel level) {
  current = level;
  PlayerPrefs::SetString(kPrefsKey, Name(level));
}

void Load() {
  // The comparison is exact: a stored "Hard" matches no name and gives Normal.
  current = Parse(PlayerPrefs::GetString(kPrefsKey, "normal")).value_or(DifficultyLevel::Normal);
}

// Easy: the keeper slides at 45 % and wakes at 60 % of the distance; hard: twice as quick and
// 40 % further out. Normal keeps the scene's values.
Scale ScaleOf(DifficultyLevel level) {
  switch (level) {
    case DifficultyLevel::Easy:
      return {0.45f, 0.6f};
    case DifficultyLevel::Hard:
      return {2.f, 1.8f};
    case DifficultyLevel::Normal:
      break;
  }
  return {};
}

const char* Name(DifficultyLevel level) {
  switch (level) {
    case DifficultyLevel::Easy:
      return "easy";
    case DifficultyLevel::Hard:
      return "hard";
    case DifficultyLevel::Normal:
      break;
  }
  return "normal";
}

std::optional<DifficultyLevel> Parse(std::string_view name) {
  for (DifficultyLevel level : kLevels)
    if (name == Name(level)) return level;
  return std::nullopt;
}

const char* ButtonName(DifficultyLevel level) {
  switch (level) {
    case DifficultyLevel::Easy:
      return "KeeperEasy";
    case DifficultyLevel::Hard:
      return "KeeperHard";
    case DifficultyLevel::Normal:
      break;
  }
  return "KeeperNormal";
}

std::optional<DifficultyLevel> ForButton(std::string_view buttonName) {
  for (DifficultyLevel level : kLevels)
    if (buttonName == ButtonName(level)) return level;
  return std::nullopt;
}
}  // namespace Difficulty
