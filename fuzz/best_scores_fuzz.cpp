// The best scores stored in the preferences file: whatever its text holds, every best reads
// back as none or as a score a game can reach, and the menu's board can be written from them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/best_scores.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/player_prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GameLog::Get().SetMuted(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PreferencesStore::UseMemory();
  BestScores::ForgetWarnings();
  if (!PreferencesStore::Load(std::string(reinterpret_cast<const char*>(data), size), nullptr))
    return 0;
  if (auto a = BestScores::Arcade(); a && (a->goals < 0 || a->goals > 10 || a->points < 0))
    std::abort();
  if (auto k = BestScores::KickSpeed(); k && (*k < 1 || *k > 1000)) std::abort();
  if (auto z = BestScores::Zombie(); z && *z < 0) std::abort();
  if (auto t = BestScores::TutorialTime(); t && !(*t > 0.f)) std::abort();
  if (BestScores::BoardText().rfind("BEST SCORES\n", 0) != 0) std::abort();
  // A result offered over whatever is stored is kept or refused, never read back corrupt.
  BestScores::OfferArcade({10, 1000});
  if (!BestScores::Arcade()) std::abort();
  return 0;
}
