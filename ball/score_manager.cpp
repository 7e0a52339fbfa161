/*
 * Keeps a round's results in three arrays that share the index shotsDone. Speeds and action points
 * accumulate in the current slot until Point stores the shot's result and advances the index, so
 * whatever is offered after that counts for the next shot. The totals and both tables are computed
 * from these arrays on demand.
 */
#include "ball/score_manager.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void ScoreManager::Start() {
  ActionPoints.fill(0);
  speed.fill(0.f);
  shots.fill(false);
  Clear();
  shotsDone = 0;
}

void ScoreManager::Point(bool pt) {
  // A new series may begin before the previous one's delayed clear has run; left pending, that
  // clear would darken the new series' first lamps.
  if (shotsDone % kSeries == 0) {
    if (clearing_) StopCoroutine(clearing_);
    clearing_ = {};
    Clear();
  }
  shots[shotsDone] = pt;
  size_t lamp = static_cast<size_t>(shotsDone % kSeries);
  if (lamp < lightBlubs.size() && lightBlubs[lamp])
    lightBlubs[lamp]->material = pt ? trueBulb : falseBulb;
  // Shot index 4 moves to 5 and index 9 wraps to 0; both are multiples of five, so the full row of
  // lamps goes dark after 2.5 s.
  shotsDone = (shotsDone + 1) % kShots;
  if (shotsDone % kSeries == 0) clearing_ = StartCoroutine(CorClear());
}

void ScoreManager::ActionPointsUp(int pt) { ActionPoints[shotsDone] += pt; }

float ScoreManager::SpeedUp(float spd) {
  // Drawn once per call, so the stored and returned values agree: speed 10 with factor 6 gives 60.
  float r = Random::Range(5.8f, 6.5f);
  if (speed[shotsDone] < r * spd) speed[shotsDone] = r * spd;
  return r * spd;
}

int ScoreManager::Goals() const {
  int goals = 0;
  for (bool goal : shots) goals += goal ? 1 : 0;
  return goals;
}

int ScoreManager::TotalPoints() const {
  int sum = 0;
  for (int p : ActionPoints) sum += p;
  return sum;
}

float ScoreManager::BestSpeed() const {
  float best = 0.f;
  for (float s : speed) best = std::max(best, s);
  return best;
}

void ScoreManager::UpdateScore() {
  FillTable(lines);
  FillTable(lines2);
  const int goals = Goals();
  for (Text* t : goalTexts)
    if (t) t->text = "SCORE: " + std::to_string(goals) + "/" + std::to_string(kShots);
}

void ScoreManager::FillTable(const std::vector<GameObject*>& rows) {
  for (int i = 0; i < kShots && i < static_cast<int>(rows.size()); ++i) {
    GameObject* row = rows[i];
    if (!row || row->transform()->childCount() < 3) continue;
    Transform* t = row->transform();
    if (auto* lamp = t->GetChild(0)->gameObject()->GetComponent<Image>())
      lamp->material = shots[i] ? trueBulb : falseBulb;
    if (auto* s = t->GetChild(1)->gameObject()->GetComponent<Text>())
      s->text = std::to_string(static_cast<int>(speed[i]));
    if (auto* p = t->GetChild(2)->gameObject()->GetComponent<Text>())
      p->text = std::to_string(ActionPoints[i]);
  }
}

void ScoreManager::ActionPointsClear() {
  ActionPoints.fill(0);
  shotsDone = 0;
  SpeedClear();
}

void ScoreManager::Clear() {
  for (Image* lamp : lightBlubs)
    if (lamp) lamp->material = nullptr;
}

void ScoreManager::SpeedClear() { speed.fill(0.f); }

Routine ScoreManager::CorClear() {
  co_await WaitForSeconds(2.5f);
  Clear();
}
