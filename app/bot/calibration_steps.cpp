#include <memory>

#include "app/bot/bot.h"
#include "app/bot/bot_steps.h"
#include "app/player/virtual_player.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/game_mode_params.h"

namespace {

constexpr double kHoldSeconds = 3600;  // held until the success replaces it

// Which calibration the bot watches and whether it has succeeded.
struct CalibrationWatch {
  Ref<TPoseCalibration> calibration;
  bool succeeded = false;
  bool posing = false;
  bool noticed = false;  // the bot has seen the success
  ~CalibrationWatch() {
    if (calibration) calibration->onSuccess.Unsubscribe(this);
  }
  void Watch(TPoseCalibration* calib) {
    if (calib == calibration.get()) return;
    if (calibration) calibration->onSuccess.Unsubscribe(this);
    calibration = calib;
    succeeded = false;
    noticed = false;
    if (calib) calib->onSuccess.Subscribe(this, [this](Quaternion) { succeeded = true; });
  }
};

bool HoldTPose(CalibrationWatch& w, Bot& bot, const Bot::Context& c) {
  if (GameModeParams::NoSensor) return false;  // nothing tracks the body: nothing to calibrate
  w.Watch(FindObjectOfType<TPoseCalibration>());
  if (bot.calibrateAgain) {
    bot.calibrateAgain = false;
    w.succeeded = false;
    w.noticed = false;
  }
  if (!w.calibration || w.succeeded) {
    if (!w.posing) return false;
    if (!w.noticed) {  // a person takes a moment to see the success before moving
      w.noticed = true;
      bot.Acted(c);
      return true;
    }
    if (!bot.Ready(c)) return true;
    c.control.player().Stand(c.now);
    bot.Acted(c);
    w.posing = false;
    Debug::Log("bot: stands ready");
    return false;
  }
  if (!w.posing && bot.Ready(c)) {
    c.control.player().TPose(c.now, kHoldSeconds);
    bot.Acted(c);
    w.posing = true;
    Debug::Log("bot: t-pose");
  }
  return true;
}

}  // namespace

void AddCalibrationSteps(Bot& bot) {
  auto watch = std::make_shared<CalibrationWatch>();
  bot.AddGuard([watch](Bot& b, const Bot::Context& c) { return HoldTPose(*watch, b, c); });
}
