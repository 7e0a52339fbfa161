// What the arcade's final tables add to the ten shots: the round's fastest kick and how the
// round stands against the best one kept (BestScores): "FASTEST 97 km/h" over "BEST 8/10 640",
// or "NEW BEST! 9/10 720" when the round beats it. The round flow calls Record at the round's
// end, before the shot board is cleared.
//
// `lines` (one per final table) are borrowed; missing ones are skipped.
#pragma once

#include <vector>

#include "flow/best_scores.h"
#include "platform/engine/component.h"

class ScoreManager;
class Text;

class RoundRecord : public Behaviour {
 public:
  std::vector<Text*> lines;  // scene

  // The last recorded round.
  BestScores::ArcadeRound round;
  int fastest = 0;  // km/h
  bool newBest = false;

  // Takes the round from the shot board, offers it to the best scores and fills the lines.
  void Record(const ScoreManager& board);
};
