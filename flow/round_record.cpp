/*
 * Builds one caption from the shot board's totals, copies it to the lines and hands the result to
 * a duel if one is found.
 */
#include "flow/round_record.h"

#include <string>

#include "ball/score_manager.h"
#include "flow/duel_match.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

void RoundRecord::Record(const ScoreManager& board) {
  round = {board.Goals(), board.TotalPoints()};
  fastest = static_cast<int>(board.BestSpeed());
  // The answer picks the wording: a refused round shows the kept score instead of its own.
  newBest = BestScores::OfferArcade(round);
  const std::string best = newBest ? "NEW BEST! " + BestScores::ArcadeText(round)
                                   : "BEST " + BestScores::ArcadeText(BestScores::Arcade());
  const std::string shown = "FASTEST " + BestScores::KickSpeedText(fastest) + "\n" + best;
  for (Text* t : lines)
    if (t) t->text = shown;
  if (auto* duel = FindObjectOfType<DuelMatch>()) duel->RoundDone(round, fastest);
}
