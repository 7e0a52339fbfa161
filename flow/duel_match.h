// Two players in turn ("Duel" in the mode menu): player one plays an arcade round, the game
// asks the next player to step in (with the sensor: and take the T-pose, the sensor then
// following whoever calibrates; head-only: to take the phone), player two plays a round in a
// fresh arcade scene, and a table shows both rounds and the winner (more goals, then more
// action points; the same of both is a draw).
//
// The match itself is class-wide (it outlives the arcade scene between the two rounds);
// `DuelMatch` is the arcade scene's behaviour that carries it: the round flow's record calls
// RoundDone at each round's end. Outside a duel it does nothing. Scene references are borrowed
// and required.
#pragma once

#include <array>

#include "flow/best_scores.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class TextMesh;
class Text;

// One player's round of a duel.
struct DuelRound {
  BestScores::ArcadeRound score;
  int fastest = 0;  // km/h
};

class DuelMatch : public Behaviour {
 public:
  using Round = DuelRound;
  // --- the match, class-wide ---------------------------------------------------------------
  static inline bool active = false;  // a duel is being played
  static inline int turn = 0;         // whose round: 0 player one, 1 player two
  static inline std::array<Round, 2> rounds{};
  static void Begin();  // the menu's "Duel"
  static void Reset();  // no duel (any other mode; a new run)
  // 1 or 2, or 0 for a draw; both rounds must be done.
  static int Winner();

  // --- scene values --------------------------------------------------------------------
  Ref<TextMesh> banner;  // "PLAYER 1" / "PLAYER 2" over the pitch, then the handover
  Ref<GameObject> finalTable, noVrTable;  // the round's tables, hidden under the duel's
  Ref<GameObject> table;  // the duel's table (inactive until the second round's end)
  Ref<Text> tableText;
  float readSeconds = 4.f;    // the round's table is read before the handover
  float stepInSeconds = 6.f;  // the handover's prompt stands this long before the next round

  void Start() override;
  // The round flow, at a round's end.
  void RoundDone(const BestScores::ArcadeRound& score, int fastest);

 private:
  Routine Handover();
  Routine ShowTable();
};
