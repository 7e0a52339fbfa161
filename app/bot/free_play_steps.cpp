// Free play and the arcade round: the bot kicks resting balls at the goal, heads thrown balls,
// asks for new balls with the kick button (free play) and starts and leaves the arcade round by
// gaze, counting what it did.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/arcade_shots.h"
#include "app/bot/bot.h"
#include "app/bot/bot_steps.h"
#include "app/bot/header_aim.h"
#include "app/player/virtual_player.h"
#include "ball/ball_manager.h"
#include "ball/score_manager.h"
#include "flow/duel_match.h"
#include "flow/game_mode_changer.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/sensor/scene_mapping.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"
#include "sensorlink/game_mode_params.h"

namespace {

using Side = nuitrack::Side;

constexpr double kKickSeconds = 1.6;     // wind-up, strike, follow-through, recovery
constexpr double kReachSeconds = 2.6;    // touch the button and let it cool down
constexpr float kReach = 1.6f;           // a ball this close (horizontally) is in reach
constexpr float kStrikeDistance = 0.3f;  // ball centre ahead of the kicking hip at the strike
constexpr float kAimHalfWidth = 2.6f;    // aim inside the posts (3.66 m)
constexpr double kLastBallSeconds = 5;   // after the last ball of a limited run, before quitting

// A person's kicks spread: the foot goes off the chosen line by a few degrees (about 3 degrees
// one sigma) and with a strength of 0.6-1; one kick in ten is a miss-hit, 6-14 degrees off and
// weak.
constexpr float kAimErrorDegrees = 3.f;
constexpr float kMissHitChance = 0.1f;
constexpr float kHeaderSideError = 0.35f, kHeaderHeightError = 0.25f;  // metres, one sigma

// About normal, one sigma 1 (three uniform draws added).
float Spread() {
  return Random::Range(-1.f, 1.f) + Random::Range(-1.f, 1.f) + Random::Range(-1.f, 1.f);
}

struct KickSpread {
  float yawError = 0, strength = 1;
  bool missHit = false;
};

KickSpread DrawKick() {
  KickSpread k;
  k.missHit = Random::value() < kMissHitChance;
  if (k.missHit) {
    k.yawError = Random::Range(6.f, 14.f) * (Random::value() < 0.5f ? -1.f : 1.f);
    k.strength = Random::Range(0.45f, 0.6f);
  } else {
    k.yawError = Spread() * kAimErrorDegrees;
    k.strength = Random::Range(0.6f, 1.f);
  }
  return k;
}

struct FreePlay {
  // What the kicks go for (a scene point); the goal when unset or when it gives none.
  BallPlayAim aim;
  bool limited = true;             // the bot's ball limit ends the run
  std::function<void()> onHeader;  // told of each header
  int kicks = 0, goals = 0, headers = 0;
  // The arcade round's shots (while it runs: not the balls after its final table).
  ArcadeShots shots;
  bool inRound = false;
  int drops = 0;  // balls asked of the drop machines by gaze (head-only play)
  double lastBall = 0;
  int played() const { return kicks + drops; }
  bool listening = false;
  double busyUntil = 0;
  // Thrown balls the bot has seen, and whether a header has been counted for each.
  struct Thrown {
    Ref<BallManager> ball;
    bool headed = false;
    bool tried = false;    // the head went for it
    bool aimed = false;    // a place for the head was looked for
    double until = 0;      // the head is busy with it until then
    Vector3 stepped{0.f};  // the step taken for it, walked back after the header
    // Its flight along the ground once thrown, when it may wake the keeper already (the
    // arcade's ball): then a header shows as the ball sent back the way it came.
    Vector3 flight{0.f};
  };
  std::vector<Thrown> thrown;
  // The ball being lined up and the point of the goal line aimed at (chosen once per ball).
  Ref<BallManager> aimed;
  float aimX = 0;
  // Scene to the body's room frame: the identity in free play; in the arcade the body turned
  // and moved to the attack point.
  SceneMapping body;
  // The steps taken up to the ball since the bot last stood at its spot, and whether to walk
  // them back once the kick is done (the arcade puts the next ball where the feet would be).
  Vector3 stepped{0.f};
  bool stepBack = false;
  double tableSince = -1;  // the arcade's final table shown since
  int duelSteps = 0;       // player one's way out and player two's way in, done
  double duelTableSince = -1;
  double lastLook = -1e9;
  // This step's balls, reused from step to step; the places of the head for a header.
  std::vector<BallManager*> found, balls;
  std::vector<HeadMove> moves;
  std::vector<Vector3> heads;

  bool Tracked(BallManager* b) const {
    for (const Thrown& t : thrown)
      if (t.ball.get() == b) return true;
    return false;
  }
  void Listen() {
    if (listening) return;
    BallManager::GoalEvent.Subscribe(this, [this] { ++goals; });
    listening = true;
  }
  ~FreePlay() {
    if (listening) BallManager::GoalEvent.Unsubscribe(this);
  }
  int roundGoals = -1;  // the goals of the last arcade round at its final table
  void Report() const {
    std::string round = roundGoals < 0 ? ""
                                       : " round " + std::to_string(roundGoals) + "/" +
                                             std::to_string(ScoreManager::kShots);
    Debug::Log("engine: bot kicks " + std::to_string(kicks) + " goals " + std::to_string(goals) +
               " headers " + std::to_string(headers) + " saves " + std::to_string(shots.saves) +
               " blocks " + std::to_string(shots.blocks) + round);
  }
};

FreePlay* active = nullptr;  // set while the arcade plays: the state whose body mapping Room uses
Vector3 Room(const Vector3& scene) {
  return active ? active->body.ToRoom(scene) : SceneMapping::Current().ToRoom(scene);
}

bool InPlay(BallManager* b) {
  return b && b->restart && !b->gameObject()->destructionPending() && b->rb;
}

// A thrown ball (from the drop machine: not yet allowed to wake the keeper) flying at us. In
// the arcade every ball of head-only play is thrown, and none of sensor play.
bool IsThrown(BallManager* b) {
  if (active) return GameModeParams::NoSensor;
  return !b->canBeTriggeredByGoalkeeper;
}

constexpr double kAimLead = 0.35;      // the head needs this long to get where it aims
constexpr float kHeaderAimFrom = 2.f;  // headers go for the goal this far from its middle

// Puts the head where the header sends the ball at the target and returns the seconds to the
// contact; nullopt when no place of the head meets the ball in time.
std::optional<double> AimHeader(FreePlay& fp, Bot& bot, const Bot::Context& c, BallManager* b,
                                FreePlay::Thrown& thrown) {
  SphereCollider* head = HeadCollider();
  auto* ball = b->GetComponent<SphereCollider>();
  if (!head || !ball || !b->CenterOfGate) return std::nullopt;
  // The goal away from its middle, where a keeper stands: a point of the goal line inside a
  // post, chosen once per ball.
  std::optional<Vector3> aimed = fp.aim ? fp.aim() : std::nullopt;
  const float side = Random::Range(kHeaderAimFrom, kAimHalfWidth);
  // In the arcade a person's header goes off the chosen point by some 0.35 m to the side and
  // 0.25 m in height (one sigma).
  const Vector3 spread =
      active ? Vector3{Spread() * kHeaderSideError, Spread() * kHeaderHeightError, 0}
             : Vector3{0.f};
  const Vector3 target = aimed ? *aimed
                               : b->CenterOfGate->position() +
                                     Vector3{Random::value() < 0.5f ? -side : side, 0, 0} + spread;
  const float tolerance = aimed ? 0.6f : 1.f;  // a zombie's body; the goal mouth
  HeadMoves(*head, target, fp.moves);
  fp.heads.clear();
  for (const HeadMove& m : fp.moves) fp.heads.push_back(m.head);
  const HeaderWorld w = HeaderWorldOf(*ball, *head);
  const HeaderBall now{b->transform()->position(), b->rb->velocity()};
  std::optional<HeaderAim> best = BestHead(w, now, fp.heads, target, tolerance);
  if (!best || best->seconds < kAimLead) return std::nullopt;
  const HeadMove& m = fp.moves[best->index];
  VirtualPlayer& player = c.control.player();
  if (m.gaze != Vec3::zero) {
    const Vector3 look =
        SceneMapping::Current().ToRoom(head->transform()->position() + m.gaze * 20.f);
    player.LookAt(
        c.now, [look] { return std::optional<Vector3>(look); }, best->seconds + 0.3);
  } else {
    const Vector3 from = head->transform()->position();
    const Vector3 step = Room(from + m.step) - Room(from);
    player.Step(c.now, step.x, step.z);
    thrown.stepped = step;
  }
  LogBotLine("bot: aim header, miss %.2f", double(std::sqrt(best->cost)));
  bot.Acted(c);
  return best->seconds;
}

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}

// Whether the head has turned the ball: the header rule lets it wake the keeper, or, for a ball
// that may already, it goes back the way it came.
bool Headed(const FreePlay::Thrown& t, const BallManager& b) {
  if (t.flight == Vec3::zero) return b.canBeTriggeredByGoalkeeper;
  return Vec3::Dot(Flat(b.rb->velocity()), t.flight) < 0;
}

// Heads a thrown ball: once it has left the machine the head goes where the header sends it at
// the target (or, with no such place, nods into it when it is about to arrive); the header is
// counted once the head has turned the ball (Headed). True while the ball is coming.
bool Heading(FreePlay& fp, Bot& bot, const Bot::Context& c, BallManager* b) {
  auto it = std::find_if(fp.thrown.begin(), fp.thrown.end(),
                         [b](const FreePlay::Thrown& t) { return t.ball.get() == b; });
  if (it == fp.thrown.end()) it = fp.thrown.insert(fp.thrown.end(), {b});
  if (it->tried && b->rb->isKinematic()) *it = {b};  // the arcade ball again
  if (it->tried) {
    if (!it->headed && Headed(*it, *b)) {
      it->headed = true;
      ++fp.headers;
      if (fp.inRound) fp.shots.Begin(b);
      if (fp.onHeader) fp.onHeader();
      Debug::Log("bot: header");
    }
    if (it->headed && it->stepped != Vec3::zero) {  // back to the spot
      c.control.player().Step(c.now, -it->stepped.x, -it->stepped.z);
      it->stepped = Vec3::zero;
    }
    return !it->headed && c.now < it->until;
  }
  // Still in the machine, or not yet thrown.
  if (b->rb->isKinematic() || Vec3::Magnitude(b->rb->velocity()) < 1.f) return true;
  if (!it->aimed) {
    it->aimed = true;
    if (b->canBeTriggeredByGoalkeeper) it->flight = Flat(b->rb->velocity());
    if (std::optional<double> contact = AimHeader(fp, bot, c, b, *it)) {
      it->tried = true;
      it->until = c.now + *contact + 0.3;
      return true;
    }
  }
  Vector3 head = c.control.player().HeadAt(c.now).position;
  Vector3 ball = Room(b->transform()->position());
  Vector3 v = glm::inverse(SceneMapping::Current().roomToScene) * b->rb->velocity();
  Vector3 to = head - ball;
  float closing = Vec3::Dot(v, Vec3::Normalized(to));
  if (closing > 0.5f && Vec3::Magnitude(to) / closing < 0.25f) {
    c.control.player().Header(c.now);
    it->tried = true;
    it->until = c.now + 0.5;
    bot.Acted(c);
  }
  return true;
}

// Steps so that the kicking hip stands behind the ball along the kick direction, then kicks.
void KickBall(FreePlay& fp, Bot& bot, const Bot::Context& c, BallManager* b) {
  VirtualPlayer& player = c.control.player();
  nuitrack::BodyPose pose = player.PoseAt(c.now);
  Vector3 ball = Room(b->transform()->position());
  Side side = ball.x < pose.base.x ? Side::kRight : Side::kLeft;
  // Aim: a point on the goal line inside the posts.
  if (fp.aimed.get() != b) {
    fp.aimed = b;
    fp.aimX = Random::Range(-kAimHalfWidth, kAimHalfWidth);
  }
  std::optional<Vector3> target = fp.aim ? fp.aim() : std::nullopt;
  Vector3 goal = Room(target ? *target : Vector3{fp.aimX, 0, PitchLayout::kGoalLineZ});
  Vector3 d = goal - ball;
  float yaw = glm::degrees(std::atan2(-d.x, -d.z));
  Vector3 dir = glm::angleAxis(glm::radians(yaw), Vector3{0, 1, 0}) * Vector3{0, 0, -1};
  Vector3 hip = player.model().Hip(pose, side);
  Vector3 wantHip = ball - dir * kStrikeDistance;
  Vector3 step = wantHip - hip;
  step.y = 0;
  if (Vec3::Magnitude(step) > 0.04f) {
    player.Step(c.now, step.x, step.z);
    fp.stepped += step;
    bot.Acted(c);
    fp.busyUntil =
        c.now + std::max(0.25, double(Vec3::Magnitude(step) / VirtualPlayer::kWalkSpeed));
    return;
  }
  // At the goal a person's spread; at a zombie (an aim of its own) the zombie steps keep
  // their plain aim.
  const KickSpread spread = target ? KickSpread{0, Random::Range(0.75f, 1.f), false} : DrawKick();
  yaw += spread.yawError;
  player.Kick(c.now, side, yaw, spread.strength);
  fp.aimed = nullptr;  // the next shot of this ball (the arcade's) is aimed afresh
  ++fp.kicks;
  if (fp.inRound) fp.shots.Begin(b);
  fp.stepBack = true;
  fp.lastBall = c.now;
  LogBotLine("bot: kick %s yaw %.1f strength %.2f%s", side == Side::kRight ? "right" : "left",
             double(yaw), double(spread.strength), spread.missHit ? " miss-hit" : "");
  bot.Acted(c);
  fp.busyUntil = c.now + kKickSeconds;
}

// Steps towards a point the right hand cannot reach from here (the kicks' steps may have
// carried the player away from the kick button); true while stepping.
bool StepWithinReach(FreePlay& fp, Bot& bot, const Bot::Context& c, const Vector3& point) {
  VirtualPlayer& player = c.control.player();
  nuitrack::BodyPose pose = player.PoseAt(c.now);
  const nuitrack::BodyModel& m = player.model();
  Vector3 off = point - m.Shoulder(pose, Side::kRight);
  off.y = 0;
  const float arm = m.upperArm() + m.forearm();
  const float far = Vec3::Magnitude(off);
  if (far <= arm) return false;
  Vector3 step = off * ((far - 0.7f * arm) / far);
  player.Step(c.now, step.x, step.z);
  Debug::Log("bot: steps back to the kick button");
  bot.Acted(c);
  fp.busyUntil = c.now + std::max(0.25, double(Vec3::Magnitude(step) / VirtualPlayer::kWalkSpeed));
  return true;
}

// Head-only play: asks for a ball by looking at a drop button (left and right in turn) for the
// dwell time; the machine throws it at the head.
void RequestDrop(FreePlay& fp, Bot& bot, const Bot::Context& c) {
  const std::string name = fp.drops % 2 == 0 ? "leftDrop" : "rightDrop";
  if (!c.control.ScenePoint(name)) return;
  bot.GazeAt(c, name);
  LogBotLine("bot: look at %s", name.c_str());
  ++fp.drops;
  fp.lastBall = c.now;
  fp.busyUntil = c.now + Bot::kGazeSeconds;
}

// A limited run ends once its balls are played and the last has landed.
bool RoundOver(const FreePlay& fp, const Bot& bot, const Bot::Context& c) {
  if (!fp.limited || bot.ballLimit <= 0 || fp.played() < bot.ballLimit) return false;
  if (c.now - fp.lastBall < kLastBallSeconds) return true;
  LogBotLine("bot: %d balls played", fp.played());
  c.control.Quit();
  return true;
}

void FreePlayStep(FreePlay& fp, Bot& bot, const Bot::Context& c) {
  fp.Listen();
  std::erase_if(fp.thrown, [](const FreePlay::Thrown& t) { return !t.ball; });
  if (c.now < fp.busyUntil) return;
  FindObjectsOfType(fp.found);
  std::vector<BallManager*>& balls = fp.balls;
  balls.clear();
  for (BallManager* b : fp.found)
    if (InPlay(b)) balls.push_back(b);
  // A thrown ball first: it is coming now.
  bool coming = false;
  for (BallManager* b : balls)
    if (IsThrown(b) || fp.Tracked(b)) coming = Heading(fp, bot, c, b) || coming;
  if (coming) return;
  const bool arcade = active != nullptr;
  if ((!arcade && RoundOver(fp, bot, c)) || !bot.Ready(c)) return;
  if (arcade && GameModeParams::NoSensor) return;  // the drop machines throw by themselves
  if (GameModeParams::NoSensor) {
    RequestDrop(fp, bot, c);
    return;
  }
  nuitrack::BodyPose pose = c.control.player().PoseAt(c.now);
  for (BallManager* b : balls) {
    if (IsThrown(b)) continue;
    Vector3 ball = Room(b->transform()->position());
    Vector3 off = ball - pose.base;
    off.y = 0;
    // On the grass and still (a dropped ball is still for a moment at the top of each bounce).
    const bool down =
        b->transform()->position().y < PitchLayout::kGrassY + Pitch::kBallRadius + 0.05f;
    bool resting = down && !b->rb->isKinematic() && Vec3::Magnitude(b->rb->velocity()) < 0.3f;
    if (resting && Vec3::Magnitude(off) < kReach) {
      KickBall(fp, bot, c, b);
      return;
    }
  }
  // A ball still in play, or one waiting to be put back: a person waits for the restart.
  if (arcade || !fp.found.empty()) return;
  auto button = c.control.ScenePoint("KickButton");
  if (!button) return;
  if (StepWithinReach(fp, bot, c, *button)) return;
  std::string name = "KickButton";
  c.control.player().Reach(c.now, Side::kRight,
                           [&control = c.control, name] { return control.ScenePoint(name); });
  Debug::Log("bot: touch KickButton");
  bot.Acted(c);
  fp.busyUntil = c.now + kReachSeconds;
}

// Looks at the gaze "Button" for the dwell time, again if nothing happened.
void LookAtButton(FreePlay& fp, Bot& bot, const Bot::Context& c) {
  if (!bot.Ready(c) || c.now - fp.lastLook < Bot::kGazeSeconds + 0.5) return;
  if (!GameObject::Find("Button")) return;
  bot.GazeAt(c, "Button");
  Debug::Log("bot: look at Button");
  fp.lastLook = c.now;
}

// The body's room frame in the scene: the avatar's BodyRotationElement carries the tracked
// body turned by 180 degrees.
SceneMapping BodyMapping() {
  GameObject* body = GameObject::Find("BodyRotationElement");
  if (!body || GameModeParams::NoSensor) return SceneMapping::Current();
  return {body->transform()->rotation() * Quat::Euler(0, 180, 0), body->transform()->position()};
}

constexpr double kTableSeconds = 3;  // a person reads the final table before leaving
// Then plays the balls that keep coming after it (the table slides or fades away) for a while
// before going back to the menu.
constexpr double kContinueSeconds = 40;

void PlayBalls(FreePlay& fp, Bot& bot, const Bot::Context& c) {
  fp.body = BodyMapping();
  active = &fp;
  FreePlayStep(fp, bot, c);
  active = nullptr;
}

// A duel's turns at a round's table: player one steps out and the next player in (with the
// sensor; head-only the phone changes hands), then the second round's table gives way to the
// duel's, read before the run ends. True while the duel keeps the bot here.
bool DuelStep(FreePlay& fp, Bot& bot, const Bot::Context& c) {
  if (DuelMatch::active && DuelMatch::turn == 0) {
    if (GameModeParams::NoSensor || !bot.Ready(c)) return true;
    VirtualPlayer& player = c.control.player();
    if (fp.duelSteps == 0) {
      player.Leave(c.now);
      Debug::Log("bot: player 1 steps out");
    } else if (fp.duelSteps == 1 && c.now - fp.tableSince > kTableSeconds + 3) {
      player.Enter(c.now);
      Debug::Log("bot: player 2 steps in");
    } else {
      return true;
    }
    ++fp.duelSteps;
    bot.Acted(c);
    return true;
  }
  if (DuelMatch::active) return true;  // the duel's table is coming
  GameObject* table = GameObject::Find("DuelTable");
  if (!table || !table->activeInHierarchy()) return false;
  if (fp.duelTableSince < 0) {
    fp.duelTableSince = c.now;
    LogBotLine("bot: duel table");
  }
  if (c.now - fp.duelTableSince >= kTableSeconds) c.control.Quit();
  return true;
}

// The arcade round: start it (head-only, by the start button; with a sensor the calibration
// guard has), play every ball, read the final table, then go back to the menu by "Button"; a
// run limited to one round ends at the table.
void ArcadeStep(FreePlay& fp, Bot& bot, const Bot::Context& c) {
  GameModeChanger* round = FindObjectOfType<GameModeChanger>();
  if (!round) return;
  fp.Listen();
  fp.inRound = !round->restart && !round->finalAvailable;
  if (fp.inRound) fp.shots.Watch();
  if (fp.inRound) fp.tableSince = -1;  // a duel's second round in a fresh scene
  if (round->restart) {
    if (fp.tableSince < 0) {
      fp.shots.End();
      fp.tableSince = c.now;
      ++bot.roundsPlayed;
      fp.roundGoals = 0;
      if (ScoreManager* board = FindObjectOfType<ScoreManager>())
        for (bool goal : board->shots) fp.roundGoals += goal ? 1 : 0;
      LogBotLine("bot: final table, goals %d", fp.roundGoals);
    }
    if (c.now - fp.tableSince < kTableSeconds) return;
    if (DuelStep(fp, bot, c)) return;
    if (bot.ballLimit > 0) {
      c.control.Quit();
      return;
    }
    if (c.now - fp.tableSince < kTableSeconds + kContinueSeconds) {
      PlayBalls(fp, bot, c);
      return;
    }
    LookAtButton(fp, bot, c);
    return;
  }
  if (DuelMatch::active && DuelMatch::turn == 1 && fp.duelSteps == 2) {
    bot.calibrateAgain = true;  // the second player's round asks for his T-pose
    fp.duelSteps = 3;
    return;
  }
  if (round->finalAvailable) {  // waiting for the start
    if (GameModeParams::NoSensor) LookAtButton(fp, bot, c);
    return;
  }
  if (fp.stepBack && c.now >= fp.busyUntil && bot.Ready(c)) {  // back to the spot
    c.control.player().Step(c.now, -fp.stepped.x, -fp.stepped.z);
    fp.busyUntil =
        c.now + std::max(0.25, double(Vec3::Magnitude(fp.stepped) / VirtualPlayer::kWalkSpeed));
    fp.stepped = Vec3::zero;
    fp.stepBack = false;
    bot.Acted(c);
    return;
  }
  PlayBalls(fp, bot, c);
}
}  // namespace

Bot::Step BallPlayStep(BallPlayAim aim, std::function<void()> headed) {
  auto fp = std::make_shared<FreePlay>();
  fp->aim = std::move(aim);
  fp->onHeader = std::move(headed);
  fp->limited = false;
  return [fp](Bot& b, const Bot::Context& c) { FreePlayStep(*fp, b, c); };
}

void AddFreePlaySteps(Bot& bot) {
  auto fp = std::make_shared<FreePlay>();
  bot.OnScene("freeScene", [fp](Bot& b, const Bot::Context& c) { FreePlayStep(*fp, b, c); });
  bot.OnScene("arcadeScene", [fp](Bot& b, const Bot::Context& c) { ArcadeStep(*fp, b, c); });
  bot.AddFinish([fp](const Bot& b) {
    if (b.zombieGames == 0) fp->Report();
  });
}
