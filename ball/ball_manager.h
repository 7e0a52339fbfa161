// The behaviour on every ball. It turns the touch of a tracked foot or shin into a kick,
// bounces the ball off headers, posts, the net, keepers and team-mates, detects goals, and
// puts the ball back (arcade) or destroys it (other modes) once it has been idle or out of
// play too long. Every reaction is keyed to the tag of the touched object; the order of the
// rules is the order of the code in OnTriggerEnter and OnCollisionEnter.
//
// Countdowns run down by a fixed 0.01 per physics step (seconds at the 0.01 s step of play).
// Scene references (`player`, `grass`, `CenterOfGate`, `KickSound`, `wristle`) are borrowed;
// `CenterOfGate` must be set before the first kick (a kick without it is refused). `score` is
// optional: a scene without a shot board gets no speed reports or action points, and the rest
// of every contact's handling runs as usual.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

class AudioSource;
class Collider;
class KickSoundRotation;
class Rigidbody;
class ScoreManager;

class BallManager : public Behaviour {
 public:
  // Raised once per goal.
  static inline Event<> GoalEvent;
  // Raised whenever a ball object is destroyed.
  static inline Event<> OnBallDestroy;
  // Raised at every touch of a keeper (false) or a wall player (true), solid or trigger.
  static inline Event<bool> KeeperTouchEvent;
  // Raised at every kick that pushes a ball, with its strength from 0 (the weakest) to 1.
  static inline Event<float> KickEvent;
  // Raised at every speed report after a kick or header (with or without a shot board), with
  // the ball and the speed as the shot board shows it (km/h).
  static inline Event<BallManager*, float> SpeedShown;
  // Balls made and destroyed since the program started (what a ball costs is told apart from
  // the steady frames by these).
  static inline unsigned long long made = 0, destroyed = 0;

  BallManager() { ++made; }

  // --- scene values --------------------------------------------------------------------
  float ReviveTime = 5.f;
  float SpeedMult = 1.f;
  Ref<KickSoundRotation> KickSound;
  Ref<AudioSource> wristle;
  bool debug = false;
  float Ymultiply = 1.f;
  Ref<Transform> player;
  float backPower = 0.1f;
  Ref<Transform> grass;
  Ref<Transform> CenterOfGate;

  // --- state -----------------------------------------------------------------------------
  float timeToRevive = 0.f;
  float freeTime = 0.f;
  bool isKicked = false;
  bool canTriggerRotate = true;
  bool canBeTriggeredByGoalkeeper = true;
  bool restart = true;  // no restart pending
  float topspeed = 0.f;
  Ref<GameObject> topObject;
  Vector3 initPosition{0.f};
  Ref<ScoreManager> score;
  Rigidbody* rb = nullptr;  // own body, taken at start

  // Moves the restart spot in x and z; its height stays.
  void RespawnPosition(const Vector3& value) { initPosition = {value.x, initPosition.y, value.z}; }

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;
  void OnDestroy() override;

  // Puts the ball back at `initPosition` and moves the round on; outside arcade mode, and for
  // any ball but the round's own (the scene's AttackPointChanger::Ball), the ball object is
  // destroyed instead.
  void BallRestart(bool goal);
  // Waits 1 s, then puts the ball back (goal = false).
  Routine CorRestart();
  // Waits `time` + 1 s, then puts the ball back (goal = true).
  Routine CorRestart(float time);
  void Res();
  // After the next physics step reports the ball's speed to the shot board.
  Routine BallSpd();
  // Reports a foot or shin kick's speed to the shot board once its force has acted (the
  // physics step after the contact's).
  Routine KickSpd();

 private:
  // Each returns false when the contact's handling stops here.
  bool FootKick(GameObject* foot);
  bool ShinKick(GameObject* shin);
  // The first foot or shin touch of this ball fixes `topObject`; returns s clamped.
  float TakeFirstTouch(GameObject* touched, float s);
  bool KickApplies(GameObject* touched, float s) const;
  // k with its vertical part scaled, normalised and lifted to at least 0.15 / s.
  Vector3 KickDirection(Vector3 k, float s) const;
  bool PointsAtGoal(const Vector3& k) const;
  // One step of force k × s × SpeedMult at the unit point towards k + ball position; of the
  // kicks of one physics step only the fastest pushes.
  void PushKick(const Vector3& k, float s);
  void Goal();
  void SolidKick();
  // The kick's thud (louder and deeper for a stronger kick) and KickEvent.
  void Kicked(float strength);
  void ReturnImpulse(float lo, float hi, float back);
  void ResetInertia();
  // Offers the ball's speed to `target` (may be null) and, after a kick that pushed the ball,
  // raises SpeedShown.
  void ReportSpeed(ScoreManager* target, bool kicked = true);

  struct Push {
    long long step = -1;  // the physics step it was added in
    float speed = 0;      // the kick's clamped speed
    Vector3 force{0.f}, point{0.f};
  };
  Push push_;  // the last kick force added
  // The figure beside the zone hunts the ball; a wall zone sends the whole wall.
  void StartKeeperHunt(GameObject* zone);
  void ActivateKeeperIk();
  void EndKeeperHunts();
};
