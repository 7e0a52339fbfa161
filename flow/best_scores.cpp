/*
 * Keeps one best result per game mode in PlayerPrefs and formats them for a board. Reads go
 * through Stored, which turns a missing or implausible value into "no best". Each Offer function
 * checks its argument's range, reads the current best the same way and writes only an improvement,
 * so a refused value is replaced by the next valid offer. The set of keys already warned about is
 * the only state held in memory.
 */
#include "flow/best_scores.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/debug_log.h"
#include "platform/engine/player_prefs.h"

namespace BestScores {
namespace {
std::set<std::string>& Warned() {
  static std::set<std::string> warned;
  return warned;
}

void Refuse(const char* key, const std::string& what) {
  if (!Warned().insert(key).second) return;
  Debug::LogWarning(std::string("best score ") + key + " holds " + what +
                    ", which is not a score; it is ignored");
}

// The stored number under `key` when it lies in [lo, hi] (and is whole, for `whole`).
std::optional<double> Stored(const char* key, double lo, double hi, bool whole) {
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  // A default that no real text is expected to equal: getting anything else back means the key
  // holds text. NAN below does the same job for numbers, where 0 could be a real score.
  const std::string none = "\x01";
  if (std::string s = PlayerPrefs::GetString(key, none); s != none) {
    Refuse(key, "the text \"" + s.substr(0, 40) + "\"");
    return std::nullopt;
  }
  const double v = PlayerPrefs::GetFloat(key, NAN);
  if (std::isnan(v)) {
    Refuse(key, "a number out of range");
    return std::nullopt;
  }
  // With the goals' range of 0 to 10, both 11 and 7.5 are refused, the second because `whole` is
  // set.
  if (v < lo || v > hi || (whole && v != std::floor(v))) {
    Refuse(key, Fmt::Float(static_cast<float>(v)));
    return std::nullopt;
  }
  return v;
}

constexpr int kMaxPoints = 1000000;
constexpr int kMaxKmh = 1000;
constexpr int kMaxZombie = 100000000;
constexpr float kMaxTutorialSeconds = 360000.f;

bool NewBest(const std::string& what) {
  Debug::Log("NEW BEST! " + what);
  return true;
}

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

// 8 goals with 200 points beat 7 with 900. Equal rounds don't beat each other, so a tie leaves the
// stored round alone.
bool Beats(const ArcadeRound& a, const ArcadeRound& b) {
  return a.goals != b.goals ? a.goals > b.goals : a.points > b.points;
}

std::optional<ArcadeRound> Arcade() {
  auto goals = Stored(kArcadeGoalsKey, 0, 10, true);
  auto points = Stored(kArcadePointsKey, 0, kMaxPoints, true);
  // The two keys form one record: if either is missing or refused, there is no best round.
  if (!goals || !points) return std::nullopt;
  return ArcadeRound{static_cast<int>(*goals), static_cast<int>(*points)};
}

std::optional<int> KickSpeed() {
  auto v = Stored(kKickSpeedKey, 1, kMaxKmh, true);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

std::optional<int> Zombie() {
  auto v = Stored(kZombieKey, 0, kMaxZombie, true);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

std::optional<float> TutorialTime() {
  auto v = Stored(kTutorialTimeKey, 0.1, kMaxTutorialSeconds, false);
  return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

bool OfferArcade(const ArcadeRound& round) {
  if (round.goals < 0 || round.goals > 10 || round.points < 0) return false;
  auto best = Arcade();
  if (best && !Beats(round, *best)) return false;
  PlayerPrefs::SetInt(kArcadeGoalsKey, round.goals);
  // Capped to the limit Arcade() reads with; a larger number would be refused on the next read.
  PlayerPrefs::SetInt(kArcadePointsKey, std::min(round.points, kMaxPoints));
  return NewBest("arcade " + ArcadeText(round));
}

bool OfferKickSpeed(int kmh) {
  if (kmh < 1 || kmh > kMaxKmh) return false;
  auto best = KickSpeed();
  if (best && kmh <= *best) return false;
  PlayerPrefs::SetInt(kKickSpeedKey, kmh);
  return NewBest("kick " + KickSpeedText(kmh));
}

bool OfferZombie(int score) {
  if (score < 0 || score > kMaxZombie) return false;
  auto best = Zombie();
  if (best && score <= *best) return false;
  PlayerPrefs::SetInt(kZombieKey, score);
  // A 0 gets this far only when there is no best, since it can't exceed one.
  return score == 0 || NewBest("zombies " + std::to_string(score));  // a first 0 is no news
}

bool OfferTutorialTime(float seconds) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. Below,
  // the smaller time wins.
  if (!(seconds >= 0.1f && seconds <= kMaxTutorialSeconds)) return false;
  auto best = TutorialTime();
  if (best && seconds >= *best) return false;
  PlayerPrefs::SetFloat(kTutorialTimeKey, seconds);
  return NewBest("tutorial " + TimeText(seconds));
}

// Keys already warned about stay marked; only ForgetWarnings clears them.
void Reset() {
  for (const char* key :
       {kArcadeGoalsKey, kArcadePointsKey, kKickSpeedKey, kZombieKey, kTutorialTimeKey})
    PlayerPrefs::DeleteKey(key);
}

std::string ArcadeText(const std::optional<ArcadeRound>& r) {
  if (!r) return "-";
  return std::to_string(r->goals) + "/10 " + std::to_string(r->points);
}

std::string KickSpeedText(const std::optional<int>& kmh) {
  return kmh ? std::to_string(*kmh) + " km/h" : "-";
}

std::string TimeText(const std::optional<float>& seconds) {
  if (!seconds) return "-";
  // Rounded before the split into minutes and seconds: 119.6 becomes 120 and shows "2:00", never
  // "1:60".
  const int s = static_cast<int>(std::lround(*seconds));
  return std::to_string(s / 60) + ":" + Two(s % 60);
}

std::string BoardText() {
  auto zombie = Zombie();
  return "BEST SCORES\nArcade " + ArcadeText(Arcade()) + "\nFastest kick " +
         KickSpeedText(KickSpeed()) + "\nZombies " + (zombie ? std::to_string(*zombie) : "-") +
         "\nTutorial " + TimeText(TutorialTime());
}

void ForgetWarnings() { Warned().clear(); }
}  // namespace BestScores
