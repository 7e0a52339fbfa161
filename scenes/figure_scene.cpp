/*
 * Sets up a show scene in which each kind of figure can be looked at close to the camera. A row on
 * the pitch plays the looping stances and the zombie's walk; behind it one figure reaches for a
 * hanging ball through inverse kinematics, and another goes limp and falls after a second. The
 * standing figures go through one helper that wraps a clip in a single-state controller, while the
 * zombie gets its full controller and is put straight into a state. The two small behaviours act
 * on the Animator and Ragdoll of the object they are added to.
 */
#include "scenes/figure_scene.h"

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/physics/ragdoll.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/figure_clips.h"
#include "scenes/humanoid.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"

namespace {
using namespace PitchLayout;

// Both hands reach for the ball and the head looks at it.
class HandsOnBall : public Behaviour {
 public:
  Ref<Transform> ball;
  void OnAnimatorIK(int layer) override {
    (void)layer;
    // Without an animator, or once the ball is gone, nothing is set here and the figure is left to
    // its clip.
    Animator* a = GetComponent<Animator>();
    if (!a || !ball) return;
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      // Weight 1 puts the hand fully on the target instead of blending with the clip. The position
      // is read on each pass, so the hands would follow a moving ball.
      a->SetIKPositionWeight(g, 1.f);
      a->SetIKPosition(g, ball->position());
    }
    a->SetLookAtWeight(1.f);
    a->SetLookAtPosition(ball->position());
  }
};

// Turns the figure into a ragdoll `seconds` after it starts.
class FallAfter : public Behaviour {
 public:
  float seconds = 1.f;
  void Start() override { StartCoroutine(Fall()); }
  Routine Fall() {
    co_await WaitForSeconds(seconds);
    // The animator goes off before the physics takes over; otherwise both would drive the same
    // bones.
    if (Animator* a = GetComponent<Animator>()) a->SetEnabled(false);
    if (Ragdoll* r = GetComponent<Ragdoll>()) r->SetSimulated(true);
  }
};

// Stands a figure on the grass at x, z. At yaw 0 it faces +z, towards this scene's camera; 180
// shows its back.
Figure Place(const char* name, FigureKit kit, float x, float z, float yaw,
             const FigureClips::ClipPtr& clip) {
  FigureSettings s;
  s.name = name;
  s.kit = kit;
  s.position = {x, kGrassY, z};
  s.yawDeg = yaw;
  s.controller = FigureClips::Single(clip);
  return PlaceFigure(s);
}

void BuildFigureScene() {
  // A step of 0.01 s gives 100 physics ticks a second.
  Time::SetFixedDeltaTime(0.01f);
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quat::Euler(50, -150, 0));
  sun->AddComponent<Light>();
  Pitch::Build();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  // Close in: --camera third-person (2.5 m behind, 1.2 m above) frames the whole row.
  cam->transform()->SetPosition({0.3f, -0.2f, 3.4f});
  cam->transform()->LookAt(Vector3{0.3f, -0.25f, -0.5f});
  cam->AddComponent<Camera>();

  Place("Player", FigureKit::Player, -3.f, 0.f, 0.f, FigureClips::Idle());
  Place("Keeper", FigureKit::Goalkeeper, -1.5f, 0.f, 0.f, FigureClips::KeeperReady());
  Place("WallPlayer1", FigureKit::WallPlayer, 0.f, 0.f, 0.f, FigureClips::WallStance());
  Place("WallPlayer2", FigureKit::WallPlayer, 0.9f, 0.f, 180.f, FigureClips::WallStance());

  FigureSettings z;
  z.name = "Zombie";
  z.kit = FigureKit::Zombie;
  z.position = {2.3f, kGrassY, 0.3f};
  z.yawDeg = -35.f;
  z.controller = FigureClips::ZombieController();
  Figure zombie = PlaceFigure(z);
  // Play skips the climb, which begins under the grass. Distance is left at its default of 100, so
  // the zombie keeps walking and does not attack.
  zombie.animator->SetBool("Walking", true);
  zombie.animator->Play("walk");

  GameObject* ball = GameObject::Create("FigureBall");
  ball->transform()->SetPosition({-1.2f, kGrassY + 1.25f, -2.1f});
  // The size is the full width, hence twice the radius.
  ball->AddComponent<MeshRenderer>(PrimitiveType::Sphere)->size = Vector3{2 * Pitch::kBallRadius};
  Figure reacher =
      Place("Reacher", FigureKit::Goalkeeper, -1.5f, -2.6f, 0.f, FigureClips::KeeperReady());
  reacher.root->AddComponent<HandsOnBall>()->ball = ball->transform();

  Figure faller = Place("Faller", FigureKit::WallPlayer, 3.6f, -1.5f, -20.f, FigureClips::Idle());
  faller.root->AddComponent<FallAfter>();
}
}  // namespace

void RegisterFigureScene(Engine& engine) { engine.RegisterScene("figureScene", BuildFigureScene); }
