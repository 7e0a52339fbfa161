#include "scenes/pitch.h"

#include "ball/ball_contact_sounds.h"
#include "ball/ball_manager.h"
#include "ball/ball_shadow_script.h"
#include "ball/kick_sound_rotation.h"
#include "ball/spawn_button.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/figure_clips.h"
#include "scenes/humanoid.h"
#include "scenes/pitch_meshes.h"
#include "scenes/pitch_textures.h"
#include "scenes/player_rig.h"
#include "scenes/surfaces.h"

namespace Pitch {
namespace {
using namespace PitchLayout;

const Color kWhite{0.95f, 0.95f, 0.95f, 1};
const Color kShown{1, 1, 1, 1};  // drawn; the colour comes from the renderer's texture
const Color kZone{1, 1, 1, 0};
const Vector3 kGrassCentre{0, kGrassY - 0.1f, -3};
const Vector3 kGrassSize{40, 0.2f, 50};

// A static box of `size` whose centre is `centre` (world), drawn when `color` is opaque.
GameObject* Box(const char* name, const char* tag, const Vector3& centre, const Vector3& size,
                bool trigger, Color color, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->tag = tag;
  go->transform()->SetPosition(centre);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  if (color.a > 0) {
    auto* mesh = go->AddComponent<MeshRenderer>(PrimitiveType::Box);
    mesh->size = size;
    mesh->sharedMaterial()->SetColor(color);
  }
  return go;
}

// The renderer of `go` draws `mesh` (in the object's metres) with `texture`.
MeshRenderer* Dress(GameObject* go, std::shared_ptr<const MeshData> mesh,
                    std::shared_ptr<Texture2D> texture) {
  auto* r = go->GetComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->size = Vector3{1.f};
  r->sharedMaterial()->SetMainTexture(std::move(texture));
  return r;
}

// A white round bar of diameter `t` and `length` along the renderer's local `axis` (y or x).
void RoundBar(GameObject* go, float t, float length, bool alongX) {
  auto* r = go->GetComponent<MeshRenderer>();
  r->primitive = PrimitiveType::Cylinder;
  r->size = {t, length / 2, t};
  if (alongX) r->rotation = Quat::Euler(0, 0, 90);
  r->sharedMaterial()->smoothness = 0.5f;
  r->sharedMaterial()->emission = 0.4f;
}

// A net board drawn as one see-through panel of cords on its face towards the goal.
void NetBoard(const char* name, const Vector3& centre, const Vector3& size, const Vector3& inward,
              Transform* goal) {
  GameObject* board = Box(name, "Net", centre, size, false, kShown, goal);
  Dress(board, PitchMeshes::NetPanel(size, inward), PitchTextures::Net())
      ->sharedMaterial()
      ->emission = 0.3f;
}

void BuildGoal(Objects& out) {
  GameObject* goal = GameObject::Create("Goal");
  goal->transform()->SetPosition({0, kGrassY, kGoalLineZ});
  Transform* g = goal->transform();
  const Vector3 o{0, kGrassY, kGoalLineZ};
  const float t = kPostThickness;
  const float postX = kGoalHalfWidth + t / 2;
  const float barY = kGoalHeight + t / 2;
  // Posts and crossbar stand on the goal line.
  GameObject* left = Box("LeftPost", "Shtanga", o + Vector3{postX, barY / 2, 0},
                         {t, barY + t / 2, t}, false, kWhite, g);
  GameObject* right = Box("RightPost", "Shtanga", o + Vector3{-postX, barY / 2, 0},
                          {t, barY + t / 2, t}, false, kWhite, g);
  GameObject* bar =
      Box("Crossbar", "Shtanga", o + Vector3{0, barY, 0}, {2 * postX + t, t, t}, false, kWhite, g);
  for (GameObject* post : {left, right, bar})
    post->GetComponent<BoxCollider>()->SetMaterial(Surfaces::Post());
  RoundBar(left, t, barY + t / 2, false);
  RoundBar(right, t, barY + t / 2, false);
  RoundBar(bar, t, 2 * postX, true);
  // The net: back, sides and roof, 2 m deep behind the line. The boards are 0.4 m thick so that
  // a 20 m/s ball (0.2 m per physics step) cannot pass through between two steps.
  const float netW = 2 * (kGoalHalfWidth + t);
  const float netH = kGoalHeight + t;
  const float n = kNetThickness;
  NetBoard("Net", o + Vector3{0, netH / 2, -kNetDepth - n / 2}, {netW + 2 * n, netH, n}, {0, 0, 1},
           g);
  NetBoard("NetLeft", o + Vector3{kGoalHalfWidth + t + n / 2, netH / 2, -kNetDepth / 2},
           {n, netH, kNetDepth}, {-1, 0, 0}, g);
  NetBoard("NetRight", o + Vector3{-kGoalHalfWidth - t - n / 2, netH / 2, -kNetDepth / 2},
           {n, netH, kNetDepth}, {1, 0, 0}, g);
  NetBoard("NetTop", o + Vector3{0, netH + n / 2, -kNetDepth / 2}, {netW + 2 * n, n, kNetDepth},
           {0, -1, 0}, g);
  // The goal trigger starts 0.25 m behind the line: a ball touches it once its centre is past
  // -0.14, i.e. the whole ball (radius 0.11) has crossed the line.
  const float gateDepth = kNetDepth - 0.4f;
  Box("Gate", "Gate", o + Vector3{0, kGoalHeight / 2, -0.25f - gateDepth / 2},
      {2 * kGoalHalfWidth, kGoalHeight, gateDepth}, true, kZone, g);
  GameObject* centre = GameObject::Create("CenterOfGate", g);
  centre->transform()->SetPosition(o + Vector3{0, kGoalHeight / 2, 0});
  out.goal = goal;
  out.centerOfGate = centre->transform();
}

// Out of play: "Respawn" triggers behind the goal and wide of it, "Finish" boards around the
// pitch (a ball resting against them restarts when its idle countdown runs out).
void BuildZones() {
  const float behind = kGoalLineZ - kNetDepth - kNetThickness - 0.2f;
  Box("RespawnBehindGoal", "Respawn", {0, kGrassY + 2.5f, behind - 3.5f}, {40, 5, 7}, true, kZone);
  const float wideZ = (kGoalLineZ - 0.3f + behind) / 2;
  const float wideDepth = kGoalLineZ - 0.3f - behind;
  Box("RespawnWideLeft", "Respawn", {12, kGrassY + 2.5f, wideZ}, {16, 5, wideDepth}, true, kZone);
  Box("RespawnWideRight", "Respawn", {-12, kGrassY + 2.5f, wideZ}, {16, 5, wideDepth}, true, kZone);
  const float midZ = (kGoalLineZ - 10 + kPlayerZ + 12) / 2;
  const float length = kPlayerZ + 12 - (kGoalLineZ - 10);
  // Each board carries the stand behind it (drawn only).
  auto board = [](const char* name, const Vector3& centre, const Vector3& size,
                  const Vector3& outward) {
    GameObject* go = Box(name, "Finish", centre, size, false, kShown);
    Dress(go, PitchMeshes::BoardAndStand(size, outward), PitchTextures::Stadium());
  };
  board("FinishLeft", {20, kGrassY + 0.5f, midZ}, {0.2f, 1, length}, {1, 0, 0});
  board("FinishRight", {-20, kGrassY + 0.5f, midZ}, {0.2f, 1, length}, {-1, 0, 0});
  board("FinishBack", {0, kGrassY + 0.5f, kPlayerZ + 12}, {40, 1, 0.2f}, {0, 0, 1});
  board("FinishEnd", {0, kGrassY + 0.5f, kGoalLineZ - 10}, {40, 1, 0.2f}, {0, 0, -1});
}

// In front of the goal: a ball flying through is curled towards the goal centre.
void BuildCurlZone() {
  Box("RotationBallTrigger", "RotationBallTrigger", {0, kGrassY + 1.5f, kGoalLineZ + 3}, {12, 3, 5},
      true, kZone);
}

GameObject* BuildTeamMate() {
  GameObject* mate = GameObject::Create("TeamMate");
  mate->tag = "TeamMate";
  // Behind the drop machines' line (z = -3): their throws fly from there towards the player,
  // so none passes the team-mate, whatever x its machine threw from.
  mate->transform()->SetPosition({-5, kGrassY + 0.9f, -5.5f});
  auto* body = mate->AddComponent<CapsuleCollider>();
  body->SetRadius(0.3f);
  body->SetHeight(1.8f);
  body->SetIsTrigger(true);
  // A person in our own kit, at ease, facing the player; the capsule is what the ball meets.
  FigureSettings s;
  s.name = "TeamMateFigure";
  s.kit = FigureKit::Player;
  s.position = {-5, kGrassY, -5.5f};
  s.controller = FigureClips::Single(FigureClips::Idle());
  s.ragdoll = false;
  PlaceFigure(s).root->transform()->SetParent(mate->transform(), true);
  return mate;
}

// What the ball sounds like against the goal, the grass, heads and the keeper, and when it goes
// out of play past the goal. A shot at 20 m/s rings the post fully; bounces on the grass under
// 1.2 m/s (a rolling ball's jitter) are silent.
void AddContactSounds(GameObject& ball) {
  auto* sounds = ball.AddComponent<BallContactSounds>();
  sounds->source = ball.AddComponent<AudioSource>();
  using Row = BallContactSounds::Row;
  sounds->rows = {
      Row{"Shtanga", ClipSynth::Post(), 1.f, 1.f, 15.f},
      // A goal swishes as the ball enters the goal (its speed is cut there); the side netting
      // and the roof sound by the speed they are hit at.
      Row{"Gate", ClipSynth::Net(), 0.7f, 0.f, 0.f, false, true, 1.f},
      Row{"Net", ClipSynth::Net(), 0.7f, 0.5f, 12.f},
      Row{"Grass", ClipSynth::Grass(), 0.8f, 1.2f, 10.f},
      Row{"Head", ClipSynth::Header(), 0.9f, 0.5f, 10.f},
      // One save, however many of the keeper's parts the ball meets.
      Row{"GoalKeeper", ClipSynth::Save(), 0.9f, 0.f, 0.f, true, true, 1.5f},
      Row{"Respawn", ClipSynth::Miss(), 0.8f, 0.f, 0.f, false, true, 2.f},
  };
}

void BuildBall(GameObject& ball) {
  ball.tag = "Ball";
  auto* rb = ball.AddComponent<Rigidbody>();
  rb->SetMass(kBallMass);
  rb->SetDrag(kBallDrag);
  rb->SetAngularDrag(kBallAngularDrag);
  rb->SetMaxAngularVelocity(kBallMaxSpin);
  auto* surface = ball.AddComponent<SphereCollider>();
  surface->SetRadius(kBallRadius);
  surface->SetMaterial(Surfaces::Ball());
  ball.AddComponent<AudioSource>();  // the kick's (first, so that KickSoundRotation takes it)
  auto* kick = ball.AddComponent<KickSoundRotation>();
  kick->clips = {ClipSynth::Kick()};
  AddContactSounds(ball);

  GameObject* model = GameObject::Create("BallModel", ball.transform());
  model->layer = kLiveOnlyLayer;  // the goal replay shows its own ball
  DressBallModel(*model);

  GameObject* whistle = GameObject::Create("Whistle", ball.transform());
  auto* wristle = whistle->AddComponent<AudioSource>();
  wristle->clip = ClipSynth::Whistle();

  // The shadow's object sits 0.01 m over the grass box's centre, flattened to 0.03 (its
  // script); its soft disc is drawn just over the grass's top instead.
  GameObject* shadow = GameObject::Create("BallShadow", ball.transform());
  shadow->layer = kLiveOnlyLayer;
  auto* blob = shadow->AddComponent<MeshRenderer>(PrimitiveType::Plane);
  blob->size = {0.1f, 1.f, 0.1f};  // the plane is 10 x 10
  blob->offset = {0, (kGrassSize.y / 2 - 0.01f + 0.008f) / 0.03f, 0};
  blob->sharedMaterial()->SetMainTexture(PitchTextures::Shadow());
  shadow->AddComponent<BallShadowScript>()->Ball = model->transform();

  auto* bm = ball.AddComponent<BallManager>();
  bm->SpeedMult = kSpeedMult;
  bm->Ymultiply = kYmultiply;
  bm->backPower = kBackPower;
  bm->ReviveTime = kReviveTime;
  bm->KickSound = kick;
  bm->wristle = wristle;
}
}  // namespace

Objects Build() {
  Objects out;
  GameObject* grass = Box("Grass", "Untagged", kGrassCentre, kGrassSize, false, kShown);
  const float goalLineFromStart = kGoalLineZ - (kGrassCentre.z - kGrassSize.z / 2);
  Dress(grass, PitchMeshes::Grass(kGrassCentre, kGrassSize),
        PitchTextures::Grass(kGrassSize.x, kGrassSize.z, goalLineFromStart));
  out.grass = grass->transform();
  BuildGoal(out);
  BuildZones();
  BuildCurlZone();
  out.teamMate = BuildTeamMate();
  return out;
}

Prefab BallTemplate() { return Prefab("Ball", BuildBall); }

void DressBallModel(GameObject& model) {
  model.transform()->SetLocalScale(Vector3{2 * kBallRadius});
  auto* look = model.AddComponent<MeshRenderer>(PrimitiveType::Sphere)->sharedMaterial().get();
  look->SetMainTexture(PitchTextures::Football());
  look->smoothness = 0.35f;
  look->emission = 0.3f;
}

SpawnButton* PlaceButton(const char* name, ButtonType type, const Vector3& position) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  auto* trigger = go->AddComponent<SphereCollider>();
  trigger->SetRadius(0.1f);
  trigger->SetIsTrigger(true);
  auto* mesh = go->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
  mesh->size = Vector3{0.2f};
  mesh->sharedMaterial()->SetColor(type == ButtonType::kick ? Color{0.2f, 0.8f, 0.3f, 1}
                                                            : Color{0.9f, 0.8f, 0.2f, 1});
  GameObject* red = GameObject::Create("RedSphere", go->transform());
  auto* redMesh = red->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
  redMesh->size = Vector3{0.24f};
  redMesh->sharedMaterial()->SetColor({0.9f, 0.1f, 0.1f, 1});
  auto* button = go->AddComponent<SpawnButton>();
  button->buttonType = type;
  button->redSphere = red;
  button->cooldown = 2.f;
  return button;
}

}  // namespace Pitch
