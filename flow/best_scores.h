// The player's best results, kept in the preferences across runs: the arcade's best round
// (most goals of ten, then most action points), the fastest kick (km/h, the shot board's
// display speed), the zombie mode's best score and the tutorial's fastest time. The zombie
// mode's "topZombieScore" stays the last game's score; its best lives beside it.
//
// A stored value that is not a number, or one no game can reach (eleven goals of ten, a
// negative speed), is refused: one warning per key and run, and the key counts as having no
// best until a result is offered. Every call writes through PlayerPrefs (so the file is
// written at once); not for steady frames: offer a game's results at its end.
#pragma once

#include <optional>
#include <string>

namespace BestScores {
inline constexpr const char* kArcadeGoalsKey = "bestArcadeGoals";
inline constexpr const char* kArcadePointsKey = "bestArcadePoints";
inline constexpr const char* kKickSpeedKey = "bestKickSpeed";
inline constexpr const char* kZombieKey = "bestZombieScore";
inline constexpr const char* kTutorialTimeKey = "bestTutorialTime";

struct ArcadeRound {
  int goals = 0;   // of ten
  int points = 0;  // action points of the round
};
// Goals first, then points.
bool Beats(const ArcadeRound& a, const ArcadeRound& b);

std::optional<ArcadeRound> Arcade();
std::optional<int> KickSpeed();
std::optional<int> Zombie();
std::optional<float> TutorialTime();  // seconds

// Each stores the result when there is no best yet or it beats the best, logs
// "NEW BEST! <what>" and returns true; otherwise changes nothing. (A first zombie game's 0 is
// stored without the log line.)
bool OfferArcade(const ArcadeRound& round);
bool OfferKickSpeed(int kmh);
bool OfferZombie(int score);
bool OfferTutorialTime(float seconds);

// Removes every best (the preferences' other keys stay).
void Reset();

// Texts for boards: "8/10 640", "97 km/h", "320", "2:05"; "-" where there is no best.
std::string ArcadeText(const std::optional<ArcadeRound>& r);
std::string KickSpeedText(const std::optional<int>& kmh);
std::string TimeText(const std::optional<float>& seconds);
// The whole board, one line a mode: "BEST SCORES", "Arcade 8/10 640", "Fastest kick 97 km/h",
// "Zombies 320", "Tutorial 2:05".
std::string BoardText();

// Forgets which keys were warned about (tests).
void ForgetWarnings();
}  // namespace BestScores
