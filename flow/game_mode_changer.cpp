/*
 * Runs the arcade round from its first start to the final table and the free play after it. A gaze
 * push or a calibration success leads to StartGame, which acts on the round only while
 * `finalAvailable` is set; it clears that flag and Final sets it again. Final parks the round's
 * ball by disabling it, records the score and may start a continuation coroutine. Free-play balls
 * are spawned by coroutines that check `AvailableSpawn`, and ClearBalls tells them from the parked
 * ball by their being enabled.
 */
#include "flow/game_mode_changer.h"

#include "ball/attack_point_changer.h"
#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/score_manager.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "calibration/t_pose_calibration.h"
#include "flow/button_pusher_control.h"
#include "flow/round_record.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"

namespace {
void Deactivate(GameObject* go) {
  if (go) go->SetActive(false);
}

void EnableGaze() {
  if (auto* gaze = FindObjectOfType<ButtonPusherControl>(true)) gaze->SetEnabled(true);
}

// The ball without its body in the game (Final) or with it again (the next start).
void ShowBall(BallManager* ball, bool on) {
  // The enabled flag also marks the ball as parked or not: ClearBalls restores a disabled ball and
  // destroys an enabled one.
  ball->SetEnabled(on);
  if (auto* body = ball->GetComponent<Rigidbody>()) body->SetIsKinematic(!on);
  if (auto* sphere = ball->GetComponent<SphereCollider>()) sphere->SetEnabled(on);
  if (auto* mesh = ball->gameObject()->GetComponentInChildren<MeshRenderer>(true))
    mesh->SetEnabled(on);
}
}  // namespace

void GameModeChanger::Start() {
  ButtonPusherControl::startGameEvent.Subscribe(this, &GameModeChanger::StartGame);
  BallManager::OnBallDestroy.Subscribe(this, &GameModeChanger::NextFreeBall);
  calibration = FindObjectOfType<TPoseCalibration>();
  if (calibration) calibration->onSuccess.Subscribe(this, &GameModeChanger::OnCalibrationSuccess);
  if (!GameModeParams::arcadeMode) {
    if (GameModeParams::NoSensor) HeadOnlyAdjustments();
    gameObject()->SetActive(false);
    return;
  }
  Deactivate(RestartNoSensor.get());  // may be missing
  // Read before the head-only branch replaces FinalTable; Final puts the table back at this
  // position.
  initFinalPosition = FinalTable->GetComponent<RectTransform>()->anchoredPosition;
  if (GameModeParams::NoSensor)
    StartArcadeHeadOnly();
  else
    StartArcadeWithSensor();
}

void GameModeChanger::StartArcadeHeadOnly() {
  EnableGaze();
  StartScreen->SetActive(true);
  FinalTable = NoVrTable;  // initFinalPosition stays the sensor table's
  banner->SetActive(true);
  FindObjectOfType<AttackPointChanger>()->NOVICOVR = true;
  HeadOnlyAdjustments();
  // The hands rest where a player holding no controller keeps them.
  if (ModelLHand) ModelLHand->SetLocalRotation(Quat::Euler(18.56f, 72.85f, 0.52f));
  if (ModelRHand) ModelRHand->SetLocalRotation(Quat::Euler(-32.79f, -69.73f, -13.73f));
}

void GameModeChanger::StartArcadeWithSensor() {
  StartScreen->SetActive(false);
  Deactivate(RestartButton());
  // The drop script's whole parent object goes, not just the script.
  if (auto* drop = FindObjectOfType<BallDropScript>())
    if (Transform* parent = drop->transform()->parent()) parent->gameObject()->SetActive(false);
}

void GameModeChanger::HeadOnlyAdjustments() {
  Deactivate(calibration1.get());
  Deactivate(calibration2.get());
  GameObject* keeper = GameObject::Find("GoalKeeperModel");
  // The keeper's IK component is looked for on the model's first child; without the model or a
  // child the keeper keeps his move factor.
  if (!keeper || keeper->transform()->childCount() == 0) return;
  if (auto* ik =
          keeper->transform()->GetChild(0)->gameObject()->GetComponent<HumanoidInvKinematic>())
    ik->moveFactor = 0.09f;
}

GameObject* GameModeChanger::RestartButton() const {
  // Looks under whichever table FinalTable refers to now, so after the head-only swap it searches
  // that table. The result is null when the table has no such child.
  Transform* child = FinalTable ? FinalTable->transform()->Find("RestartButton") : nullptr;
  return child ? child->gameObject() : nullptr;
}

void GameModeChanger::Update() {
  // Both debug flags work once: when set, they run their step on the next Update and are cleared.
  if (finalDEBUG) {
    restart = true;
    Final();
    finalDEBUG = false;
  }
  if (startDEBUG) {
    StartGame();
    startDEBUG = false;
  }
}

void GameModeChanger::OnCalibrationSuccess(Quaternion rotation) {
  (void)rotation;
  // Start subscribes before it checks the mode, so outside the arcade a success still arrives here
  // and must not start a round.
  if (GameModeParams::arcadeMode) StartGame();
}

void GameModeChanger::StartGame() {
  Debug::Log("startgame");
  AttackPointChanger* changer = FindObjectOfType<AttackPointChanger>();
  changer->ballCount = -1;
  // True at first, so the first start passes. After that only Final sets it, so a second push
  // during the round does not restart the ball.
  if (finalAvailable) {
    if (restart) ClearBalls();
    Debug::Log("StartGameModeChange");
    BallManager* ball = FindObjectOfType<BallManager>();
    ball->GetComponent<Rigidbody>()->SetIsKinematic(false);
    ball->SetEnabled(true);
    ball->restart = true;
    // The first start finds `firstStart` false and plays in this scene; a later one, after Final,
    // finds it true and loads the mode menu's scene.
    if (firstStart) SceneManager::LoadSceneAsync("changeModeScene");
    firstStart = true;
    StartCoroutine(Res());
    FinalTable->SetActive(false);
  }
  finalAvailable = false;
  Deactivate(LoadNextSceneTimed::NOVICOVR ? RestartNoSensor.get() : RestartButton());
  StartScreen->SetActive(false);
}

// After a round: the free-play clones go, the parked ball comes back.
void GameModeChanger::ClearBalls() {
  // Stops a table fade still under way. The UnlimSpawn chain has no handle here; it ends by itself
  // when it wakes and finds `AvailableSpawn` false.
  if (toUnlimHead_) StopCoroutine(toUnlimHead_);
  toUnlimHead_ = {};
  AvailableSpawn = false;
  sensorContinues_ = false;
  for (BallManager* ball : FindObjectsOfType<BallManager>()) {
    if (ball->enabled())
      Destroy(ball->gameObject());
    else
      ShowBall(ball, true);
  }
}

void GameModeChanger::Final() {
  Deactivate(RestartNoSensor.get());
  ShowBall(FindObjectOfType<BallManager>(), false);
  ScoreManager* score = FindObjectOfType<ScoreManager>();
  // The score is brought up to date and recorded before ActionPointsClear below wipes the action
  // points.
  score->UpdateScore();
  if (auto* record = FindObjectOfType<RoundRecord>()) record->Record(*score);
  FinalTable->SetActive(true);
  // The sensor continuation slides the table away, so its place is restored each time it is shown.
  FinalTable->GetComponent<RectTransform>()->anchoredPosition = initFinalPosition;
  finalAvailable = true;
  score->ActionPointsClear();
  restart = true;
  EnableGaze();
  if (!continueAfterFinal) return;
  if (GameModeParams::NoSensor)
    toUnlimHead_ = StartCoroutine(ToUnlimHead());
  else
    StartCoroutine(ToUnlimSensor());
}

void GameModeChanger::SpawnAnotherBall() {
  Debug::Log("!!!!!!!!!!!!!!");
  if (AvailableSpawn) StartCoroutine(cooldownSpawn());
}

void GameModeChanger::UnlimitedMode() {
  AvailableSpawn = true;
  SpawnAnotherBall();
}

Routine GameModeChanger::Res() {
  // The ball's restart is put off for a moment after StartGame, and it runs as the ball's own
  // coroutine rather than this object's.
  co_await WaitForSeconds(0.05f);
  BallManager* ball = FindObjectOfType<BallManager>();
  ball->StartCoroutine(ball->CorRestart());
}

Routine GameModeChanger::DebugFinal() {
  co_await WaitForSeconds(5.f);
  Final();
}

void GameModeChanger::MoveFinalTable(float dy) {
  FinalTable->GetComponent<RectTransform>()->anchoredPosition.y += dy;
}

Routine GameModeChanger::ToUnlimHead() {
  AvailableSpawn = true;
  EnableGaze();
  co_await WaitForSeconds(4.f);
  Image* image = FinalTable->GetComponent<Image>();
  Color color = image->color;
  // Sixty steps of 1/60 take the alpha down by 1 in all, with a wait of one frame time after each
  // step.
  for (int i = 0; i < 60; ++i) {
    color.a -= 1.f / 60.f;
    image->color = color;
    co_await WaitForSeconds(Time::deltaTime());
  }
  FinalTable->SetActive(false);
  // The image gets its full alpha back once the table is hidden, so that the next showing does not
  // start out transparent.
  color.a = 1.f;
  image->color = color;
  StartCoroutine(UnlimSpawn(5.f));
  if (RestartNoSensor) RestartNoSensor->SetActive(true);
}

Routine GameModeChanger::UnlimSpawn(float time) {
  co_await WaitForSeconds(time);
  // Checked after the wait, so clearing the flag while a ball is pending cancels that ball and the
  // rest of the chain.
  if (!AvailableSpawn) co_return;
  // Made at the drop machine, where it is thrown from: its restart spot (and the 30 m rule's
  // centre) is there, not far behind the goal.
  BallDropScript* drop = FindObjectOfType<BallDropScript>(true);
  GameObject* ball = FreeBall(drop ? drop->transform()->position() : transform()->position());
  if (drop) drop->StartCoroutine(drop->DropFake(ball));
  // Each run starts the next one, which gives one ball every `time` seconds until `AvailableSpawn`
  // is cleared.
  StartCoroutine(UnlimSpawn(time));
}

Routine GameModeChanger::ToUnlimSensor() {
  GameObject* head = GameObject::Find("Head");
  if (spawnPlace && head) {
    Vector3 p = spawnPlace->position();
    // Only the height changes: balls will appear 0.3 below the player's head, at the place's own x
    // and z.
    spawnPlace->SetPosition({p.x, head->transform()->position().y - 0.3f, p.z});
  }
  co_await WaitForSeconds(3.f);
  // The table moves 700 units in 120 steps of about 5.83. When the restart button is shown, it
  // then comes back by 150, ending 550 from where it began.
  for (int i = 0; i < 120; ++i) {
    MoveFinalTable(700.f / 120.f);
    co_await WaitForSeconds(2.f / 120.f);
  }
  if (!LoadNextSceneTimed::NOVICOVR) {
    if (GameObject* button = RestartButton()) button->SetActive(true);
    for (int i = 0; i < 120; ++i) {
      MoveFinalTable(-150.f / 120.f);
      co_await WaitForSeconds(1.f / 120.f);
    }
  }
  AvailableSpawn = true;
  sensorContinues_ = true;
  SpawnAnotherBall();
}

Routine GameModeChanger::cooldownSpawn() {
  // Cleared for the length of the cooldown, so requests made meanwhile are dropped, not queued;
  // two balls gone at once bring a single new one.
  AvailableSpawn = false;
  co_await WaitForSeconds(cooldown);
  Vector3 at = spawnPlace ? spawnPlace->position() : transform()->position();
  // The delayed destruction limits the ball's life to 15 s, counted from its spawning.
  Destroy(FreeBall(at), 15.f);
  AvailableSpawn = true;
}

// A free-play ball plays against the round's goal and player: it takes the round ball's
// references (a ball without `CenterOfGate` refuses every kick).
GameObject* GameModeChanger::FreeBall(const Vector3& at) {
  GameObject* ball = ballTemplate.Instantiate(at, Quat::identity);
  auto* changer = FindObjectOfType<AttackPointChanger>();
  // The round's ball is taken from the attack-point changer, because a search by type could return
  // another free-play ball.
  BallManager* round = changer ? changer->Ball.get() : nullptr;
  BallManager* free = ball->GetComponent<BallManager>();
  if (round && free) {
    free->player = round->player;
    free->grass = round->grass;
    free->CenterOfGate = round->CenterOfGate;
  }
  return ball;
}

// In the sensor continuation a ball gone (scored and put away, or its 15 s up) brings the next.
void GameModeChanger::NextFreeBall() {
  // The flag is false until ToUnlimSensor has finished its slide, so balls destroyed during the
  // round bring no new ones.
  if (sensorContinues_ && AvailableSpawn) SpawnAnotherBall();
}

void GameModeChanger::OnDestroy() {
  // This event and startGameEvent are class-wide and outlive this object, so a subscription left
  // behind could call into a destroyed one.
  BallManager::OnBallDestroy.Unsubscribe(this, &GameModeChanger::NextFreeBall);
  Debug::Log("modechanger destroyed");
  ButtonPusherControl::startGameEvent.Unsubscribe(this, &GameModeChanger::StartGame);
  if (calibration) calibration->onSuccess.Unsubscribe(this, &GameModeChanger::OnCalibrationSuccess);
}
