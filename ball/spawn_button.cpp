/*
 * A hand's touch starts the cooldown, raises the event of the button's type and then asks the
 * matching ball source in the scene for a ball. The events are static, so all buttons share their
 * listeners.
 */
#include "ball/spawn_button.h"

#include "ball/ball_drop_script.h"
#include "ball/touch_spawn_ball.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "sensorlink/game_mode_params.h"

// Starting with the cooldown makes the button ignore a hand that touches it just as it appears.
void SpawnButton::OnEnable() { StartCoroutine(CD()); }

void SpawnButton::Start() {
  if (redSphere) redSphere->SetActive(false);
  if (GameModeParams::NoSensor) gameObject()->SetActive(false);
}

void SpawnButton::OnTriggerEnter(Collider* other) {
  if (cd || !other->gameObject()->CompareTag("Hand")) return;
  StartCoroutine(CD());
  if (buttonType == ButtonType::head) {
    ButtonPushToHead.Raise();
    Debug::Log("buttonPushToHead");
    if (BallDropScript* drop = FindObjectOfType<BallDropScript>())
      drop->DropBall(Random::value() * -3.f + 7.6f);
  } else {
    ButtonPushToKick.Raise();
    if (TouchSpawnBall* spawn = FindObjectOfType<TouchSpawnBall>()) spawn->SpawnBall();
  }
}

void SpawnButton::OnDestroy() {
  // Static events outlive the button and would otherwise keep their listeners.
  ButtonPushToKick.Clear();
  ButtonPushToHead.Clear();
}

Routine SpawnButton::CD() {
  cd = true;
  if (redSphere) redSphere->SetActive(true);
  co_await WaitForSeconds(cooldown);
  cd = false;
  if (redSphere) redSphere->SetActive(false);
}
