/*
 * Turns ball speed reports into a short-lived label in the scene. Start subscribes Show and leaves
 * the text hidden; Show filters a report, writes and places the text and sets hideAt_, which
 * Update polls to hide it again.
 */
#include "flow/kick_speed_readout.h"

#include <cstdio>

#include "ball/ball_manager.h"
#include "flow/best_scores.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/text_mesh.h"

void KickSpeedReadout::Start() {
  kept_ = BestScores::KickSpeed().value_or(0);
  text->text.reserve(32);
  text->SetEnabled(false);
  BallManager::SpeedShown.Subscribe(this, &KickSpeedReadout::Show);
}

void KickSpeedReadout::OnDestroy() {
  BallManager::SpeedShown.Unsubscribe(this, &KickSpeedReadout::Show);
  if (sceneBest > kept_) BestScores::OfferKickSpeed(sceneBest);
}

void KickSpeedReadout::Update() {
  if (hideAt_ >= 0 && Time::time() >= hideAt_) {
    text->SetEnabled(false);
    hideAt_ = -1;
  }
}

void KickSpeedReadout::Show(BallManager* ball, float shown) {
  const int kmh = static_cast<int>(shown);  // truncated, as the shot board's table shows it
  if (kmh < 1) return;
  // The reports of one strike (foot, then shin) come within a few steps: the fastest stays.
  const double now = Time::time();
  // A dropped report leaves shownAt_ alone: after 80 km/h, 78 arriving 0.02 s later is ignored,
  // while 85 replaces it and restarts the window.
  if (now - shownAt_ < kStrikeTime && kmh <= shown_) return;
  shown_ = kmh;
  shownAt_ = now;
  // Compared before sceneBest moves up, or no kick could pass: with 90 kept, 95 is a best and a
  // later 93 is not.
  const bool best = kmh > kept_ && kmh > sceneBest;
  if (kmh > sceneBest) sceneBest = kmh;
  char line[48];
  std::snprintf(line, sizeof line, "%d km/h%s", kmh, best ? "\nNEW BEST!" : "");
  text->text = line;
  char logged[32];
  std::snprintf(logged, sizeof logged, "kick speed %d km/h", kmh);
  Debug::Log(logged);

  Transform* t = text->transform();
  Vector3 at = ball->transform()->position();
  if (ball->rb) at += ball->rb->velocity() * lead;
  at.y += lift;
  t->SetPosition(at);
  if (viewer) {
    Vector3 away = at - viewer->position();
    away.y = 0.f;
    // With the viewer straight above or below there is no level direction to face, so the old
    // rotation stays.
    if (Vec3::Magnitude(away) > 0.01f) t->SetRotation(Quat::LookRotation(away));
  }
  text->SetEnabled(true);
  hideAt_ = now + showTime;
}
