// The arcade shot board: per shot of a round its result, the best ball speed offered and the
// action points earned; five lamps show the current series of five shots, and two final
// tables show all ten at the end of a round.
//
// Index use: every call writes to the current shot, `shotsDone` (0..9, wrapping after 9).
// The lamps, materials and table rows are borrowed scene objects placed by the scene set-up;
// missing ones are skipped.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"

class Image;
class Text;

class ScoreManager : public Behaviour {
 public:
  static constexpr int kShots = 10;
  static constexpr int kSeries = 5;

  // Scene values.
  std::vector<Image*> lightBlubs;  // lamps of the current series; five are used
  std::shared_ptr<Material> trueBulb, falseBulb;
  // Rows of the two final tables, one per shot: child 0 an Image (lamp), child 1 a Text
  // (speed), child 2 a Text (action points).
  std::vector<GameObject*> lines, lines2;
  // The round's goals on the final tables ("SCORE: g/10", the form of the goal count); optional.
  std::vector<Text*> goalTexts;

  std::array<float, kShots> speed{};
  std::array<int, kShots> ActionPoints{};
  std::array<bool, kShots> shots{};
  int shotsDone = 0;

  void Start() override;

  // Records the current shot's result and moves on to the next shot.
  void Point(bool pt);
  void ActionPointsUp(int pt);
  // Offers a ball speed; the display value (speed × a random factor in [5.8, 6.5]) is kept
  // when it beats the stored one. Returns the display value offered.
  float SpeedUp(float spd);
  // The display value of a speed where no shot board draws the factor: the factor's middle.
  static float ShownSpeed(float spd) { return 6.15f * spd; }
  // The round's goals, action points and best display speed (before ActionPointsClear).
  int Goals() const;
  int TotalPoints() const;
  float BestSpeed() const;
  // Fills both final tables from the ten shots (lamp, the display speed, shown as
  // km/h like every kick speed of the game, action points), and
  // their goal counts.
  void UpdateScore();
  void ActionPointsClear();
  void Clear();  // all lamps dark
  void SpeedClear();
  Routine CorClear();

 private:
  void FillTable(const std::vector<GameObject*>& rows);
  RoutineHandle clearing_;
};
