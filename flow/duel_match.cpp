/*
 * Carries a match of two rounds across a reload of the arcade scene, which works because the
 * match's state is static. Start labels the round from `turn`, and RoundDone stores the result and
 * starts one of two coroutines. After the first round the handover raises `turn` and reloads the
 * scene; after the second the table shows both results and ends the match.
 */
#include "flow/duel_match.h"

#include <string>

#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode_params.h"

void DuelMatch::Begin() {
  active = true;
  turn = 0;
  rounds = {};
}

void DuelMatch::Reset() {
  active = false;
  turn = 0;
  rounds = {};
}

int DuelMatch::Winner() {
  const BestScores::ArcadeRound& a = rounds[0].score;
  const BestScores::ArcadeRound& b = rounds[1].score;
  // Asked in both directions, because a draw is the case where neither score beats the other.
  if (BestScores::Beats(a, b)) return 1;
  if (BestScores::Beats(b, a)) return 2;
  return 0;
}

void DuelMatch::Start() {
  if (table) table->SetActive(false);
  if (!active) {
    if (banner) banner->SetEnabled(false);
    return;
  }
  banner->text = turn == 0 ? "PLAYER 1" : "PLAYER 2";
  banner->SetEnabled(true);
  Debug::Log(turn == 0 ? "duel: player 1 plays" : "duel: player 2 plays");
}

void DuelMatch::RoundDone(const BestScores::ArcadeRound& score, int fastest) {
  if (!active) return;
  rounds[static_cast<size_t>(turn)] = {score, fastest};
  Debug::Log("duel: player " + std::to_string(turn + 1) + " " + BestScores::ArcadeText(score));
  StartCoroutine(turn == 0 ? Handover() : ShowTable());
}

Routine DuelMatch::Handover() {
  co_await WaitForSeconds(readSeconds);
  banner->text = GameModeParams::NoSensor ? "PLAYER 2:\nTAKE THE PHONE"
                                          : "PLAYER 2:\nSTEP IN AND\nTAKE THE T-POSE";
  banner->SetEnabled(true);
  Debug::Log("duel: next player");
  co_await WaitForSeconds(stepInSeconds);
  // Set before the load, because Start in the new scene reads it to choose the banner and
  // RoundDone uses it to choose the slot.
  turn = 1;
  // The sensor follows the next player: anyone in view but the first one, else whoever is.
  CurrentUserTracker::FollowNextUser();
  SceneManager::LoadScene("arcadeScene");
}

namespace {
std::string Row(int player, const DuelMatch::Round& r) {
  return "PLAYER " + std::to_string(player) + "   " + std::to_string(r.score.goals) + "/10   " +
         std::to_string(r.score.points) + " pts   " + BestScores::KickSpeedText(r.fastest);
}
}  // namespace

Routine DuelMatch::ShowTable() {
  co_await WaitForSeconds(readSeconds);
  const int winner = Winner();
  const std::string verdict =
      winner == 0 ? "A DRAW!" : "PLAYER " + std::to_string(winner) + " WINS!";
  tableText->text = "DUEL\n" + Row(1, rounds[0]) + "\n" + Row(2, rounds[1]) + "\n" + verdict;
  if (finalTable) finalTable->SetActive(false);
  if (noVrTable) noVrTable->SetActive(false);
  banner->SetEnabled(false);
  table->SetActive(true);
  Debug::Log("duel: table, " + verdict);
  // From here RoundDone ignores further rounds; the stored results stay until Begin or Reset
  // clears them.
  active = false;
}
