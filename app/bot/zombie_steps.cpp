// Zombie mode: the bot plays free play's game with the ball, kicking at the nearest zombie,
// and counts each game's zombies, kills and goals (those the score keeper counts: while the
// game runs); after the first game it looks at "Button" for a second one.
#include <memory>
#include <string>

#include "app/bot/bot.h"
#include "app/bot/bot_steps.h"
#include "app/player/virtual_player.h"
#include "ball/ball_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "zombies/zombie_animator_control.h"
#include "zombies/zombie_mode_score.h"
#include "zombies/zombie_spawner.h"

namespace {

constexpr int kGames = 2;
constexpr double kNoticeSeconds = 2;  // a person sees the game is over, then looks for "Button"
constexpr double kQuitSeconds = 3;    // after the last game, before the run ends

// The living zombie nearest the player (the greatest z), as the ball's magnet picks it.
std::optional<Vector3> NearestZombie() {
  std::optional<Vector3> best;
  for (ZombieAnimatorControl* z : FindObjectsOfType<ZombieAnimatorControl>()) {
    if (z->HitPoints <= 0) continue;
    Vector3 p = z->transform()->position();
    if (!best || p.z > best->z) best = p;
  }
  return best;
}

struct ZombiePlay {
  Bot::Step ballPlay = BallPlayStep(NearestZombie, [this] { ++headers; });
  bool listening = false;
  bool running = false;
  int games = 0;                                // finished
  int zombies = 0, kills = 0, goals = 0;        // this game's
  int allKills = 0, allGoals = 0, headers = 0;  // the games' before this one; every header
  double startedAt = 0, endedAt = 0, lookedAt = -1e9;

  // Whether the score keeper counts goals and kills now.
  static bool Counts() {
    ZombieModeScore* score = FindObjectOfType<ZombieModeScore>();
    return score && score->counting();
  }

  void Listen() {
    if (listening) return;
    listening = true;
    ZombieAnimatorControl::zombieDie.Subscribe(this, [this] { kills += Counts(); });
    BallManager::GoalEvent.Subscribe(this, [this] { goals += Counts(); });
    ZombieSpawner::zombieSpawn.Subscribe(this, [this] { ++zombies; });
  }
  ~ZombiePlay() {
    if (!listening) return;
    ZombieAnimatorControl::zombieDie.Unsubscribe(this);
    BallManager::GoalEvent.Unsubscribe(this);
    ZombieSpawner::zombieSpawn.Unsubscribe(this);
  }
  // A game runs while its restart prompt is down.
  static bool GameRuns() {
    return FindObjectOfType<ZombieSpawner>() && !GameObject::Find("Button");
  }
  void Started(Bot& bot, double now) {
    running = true;
    ++bot.zombieGames;
    startedAt = now;
    zombies = kills = goals = 0;  // the first zombie comes 0.1 s after the start
    LogBotLine("bot: zombie game %d", games + 1);
  }
  void Ended(double now) {
    running = false;
    ++games;
    allKills += kills;
    allGoals += goals;
    endedAt = now;
    Debug::Log("engine: bot zombie game " + std::to_string(games) + " kills " +
               std::to_string(kills) + " goals " + std::to_string(goals) + " score " +
               std::to_string(goals * 30 + kills * 10) + " zombies " + std::to_string(zombies) +
               " seconds " + std::to_string(static_cast<int>(now - startedAt)));
  }
  void Report() const {
    const int k = allKills + (running ? kills : 0), g = allGoals + (running ? goals : 0);
    Debug::Log("engine: bot zombie kills " + std::to_string(k) + " goals " + std::to_string(g) +
               " headers " + std::to_string(headers) + " games " + std::to_string(games));
  }
};

void LookAtButton(ZombiePlay& zp, Bot& bot, const Bot::Context& c) {
  if (c.now - zp.endedAt < kNoticeSeconds || c.now - zp.lookedAt < Bot::kGazeSeconds + 0.5) return;
  if (!bot.Ready(c) || !c.control.ScenePoint("Button")) return;
  bot.GazeAt(c, "Button");
  Debug::Log("bot: look at Button");
  zp.lookedAt = c.now;
}

void ZombieStep(ZombiePlay& zp, Bot& bot, const Bot::Context& c) {
  zp.Listen();
  bool runs = ZombiePlay::GameRuns();
  if (runs && !zp.running) zp.Started(bot, c.now);
  if (!runs && zp.running) zp.Ended(c.now);
  if (zp.running) {
    zp.ballPlay(bot, c);
    return;
  }
  if (zp.games >= kGames) {
    if (c.now - zp.endedAt >= kQuitSeconds) c.control.Quit();
    return;
  }
  if (zp.games > 0) LookAtButton(zp, bot, c);
}

}  // namespace

void AddZombieSteps(Bot& bot) {
  auto zp = std::make_shared<ZombiePlay>();
  bot.OnScene("apocalypseScene", [zp](Bot& b, const Bot::Context& c) { ZombieStep(*zp, b, c); });
  bot.AddFinish([zp](const Bot& b) {
    if (b.zombieGames > 0) zp->Report();
  });
}
