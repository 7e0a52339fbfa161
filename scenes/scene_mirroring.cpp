#include "scenes/scene_mirroring.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "ball/attack_point_changer.h"
#include "ball/ball_drop_script.h"
#include "ball/goal_keeper.h"
#include "ball/new_ball_kick_control.h"
#include "ball/spawn_button.h"
#include "ball/touch_spawn_ball.h"
#include "bodies/head_for_vico_vr_less_mode.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "bodies/ik_legs_control.h"
#include "bodies/joy_stick.h"
#include "bodies/ragdoll_activator.h"
#include "bodies/rigged_avatar.h"
#include "calibration/calibration_info.h"
#include "calibration/camera_joint_rotation.h"
#include "calibration/gear_vr_calibration.h"
#include "calibration/head_rotation_setter.h"
#include "calibration/head_skeleton_mover.h"
#include "calibration/sensor_point_replacer.h"
#include "calibration/t_pose_calibration.h"
#include "flow/button_pusher_control.h"
#include "flow/debug_overlay.h"
#include "flow/shitly_animation_script.h"
#include "mirroring/clone_stand_ins.h"
#include "mirroring/shown_flag.h"
#include "mirroring/sync_manager.h"
#include "mirroring/viewer_camera.h"
#include "platform/animation/animator.h"
#include "platform/animation/human_bone.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vr/head_pose_driver.h"
#include "scenes/humanoid.h"
#include "scenes/pitch.h"
#include "scenes/ui_parts.h"
#include "sensorlink/back_texture_creator.h"
#include "sensorlink/nuitrack_issues_processor.h"
#include "sensorlink/rgb_calibration_visualizer.h"
#include "sensorlink/sensor_disconnect_checker.h"
#include "sensorlink/skeleton_creator.h"
#include "sensorlink/skeleton_creator_controller.h"
#include "zombies/ball_zombie_magnet.h"
#include "zombies/zombie_mode_score.h"
#include "zombies/zombie_spawner.h"

namespace {
// Wire order. The avatar's bones go parent before child, so that each bone's world pose is set
// after the pose of the bones it hangs from.
constexpr const char* kShared[] = {
    "MirroredBall0", "MirroredBall1", "MirroredBall2",
    // the marker body's joints below the head (its bars stay inside the avatar)
    "MirroredJoint0", "MirroredJoint1", "MirroredJoint2", "MirroredJoint3", "MirroredJoint4",
    "MirroredJoint5", "MirroredJoint6", "MirroredJoint7", "MirroredJoint8", "MirroredJoint9",
    "MirroredJoint10", "MirroredJoint11", "MirroredJoint12",
    // the avatar
    "Player", "BodyRotationElement", "basePivot", "torso", "neck", "headPivot", "collarLeft",
    "shoulderLeft", "elbowLeft", "LeftHandCollider", "collarRight", "shoulderRight", "elbowRight",
    "RightHandCollider", "hipLeft", "kneeLeft", "LeftKneePivot", "LeftFootPivot", "hipRight",
    "kneeRight", "RightKneePivot", "RightFootPivot",
    // the head rig and the head of head-only play
    "Head", "YAxisCorrection", "VRCamera", "HeadNoSensor",
    // the pitch's figures
    "GoalKeeperModel", "TeamMate"};

// The object under `t` (itself included) with that name, depth-first, active or not.
GameObject* Under(Transform* t, std::string_view name) {
  if (t->gameObject()->name == name) return t->gameObject();
  for (Transform* child : t->children())
    if (GameObject* go = Under(child, name)) return go;
  return nullptr;
}

// The first object of that name, active or not; "a/b" names child b of the first a, and
// "a//b" the first b anywhere under it.
GameObject* Named(std::string_view name) {
  const size_t slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || go->destructionPending() || go->name != first) continue;
    if (slash == std::string_view::npos) return go;
    std::string_view rest = name.substr(slash + 1);
    if (!rest.empty() && rest[0] == '/') return Under(go->transform(), rest.substr(1));
    Transform* child = go->transform()->Find(rest);
    return child ? child->gameObject() : nullptr;
  }
  return nullptr;
}

template <class T>
void DestroyAllOnViewer(SyncManager& sync) {
  for (T* c : FindObjectsOfType<T>(true)) sync.objDestroyOnViewer.emplace_back(c);
}

// What only the player's device runs: the sensor's, the headset's and the gaze's readers, the
// calibration, and everything that makes or pushes balls.
void RemovePlayersPartsOnViewer(SyncManager& sync) {
  DestroyAllOnViewer<RiggedAvatar>(sync);
  DestroyAllOnViewer<HeadSkeletonMover>(sync);
  DestroyAllOnViewer<HeadRotationSetter>(sync);
  DestroyAllOnViewer<CameraJointRotation>(sync);
  DestroyAllOnViewer<HeadPoseDriver>(sync);
  DestroyAllOnViewer<HeadForVicoVRLessMode>(sync);
  DestroyAllOnViewer<ButtonPusherControl>(sync);
  DestroyAllOnViewer<JoyStick>(sync);
  DestroyAllOnViewer<GearVrCalibration>(sync);
  DestroyAllOnViewer<TPoseCalibration>(sync);
  DestroyAllOnViewer<CalibrationInfo>(sync);
  DestroyAllOnViewer<TouchSpawnBall>(sync);
  DestroyAllOnViewer<BallDropScript>(sync);
  DestroyAllOnViewer<NewBallKickControl>(sync);
  DestroyAllOnViewer<SpawnButton>(sync);
  DestroyAllOnViewer<GoalKeeper>(sync);
  DestroyAllOnViewer<AttackPointChanger>(sync);
  // The zombie game (waves, score, the ball magnet) runs on the player only.
  DestroyAllOnViewer<ZombieSpawner>(sync);
  DestroyAllOnViewer<ZombieModeScore>(sync);
  DestroyAllOnViewer<BallZombieMagnet>(sync);
  DestroyAllOnViewer<ZBallsTypeChanger>(sync);
  // The keeper's and the wall's hunting, stepping, ragdolls and animation.
  // (A hunter's bones are mirrored; the standing figure beside it keeps its own stance.)
  for (HumanoidInvKinematic* hunter : FindObjectsOfType<HumanoidInvKinematic>(true))
    if (Animator* a = hunter->GetComponent<Animator>()) sync.objDestroyOnViewer.emplace_back(a);
  DestroyAllOnViewer<HumanoidInvKinematic>(sync);
  DestroyAllOnViewer<RagdollActivator>(sync);
  DestroyAllOnViewer<IKLegsControl>(sync);
  DestroyAllOnViewer<CloneStandIns>(sync);
  // The views of the viewer's own sensor.
  DestroyAllOnViewer<BackTextureCreator>(sync);
  DestroyAllOnViewer<RGBCalibrationVisualizer>(sync);
  DestroyAllOnViewer<SkeletonCreator>(sync);
  DestroyAllOnViewer<SkeletonCreatorController>(sync);
  DestroyAllOnViewer<NuitrackIssuesProcessor>(sync);
  DestroyAllOnViewer<SensorDisconnectChecker>(sync);
  DestroyAllOnViewer<SensorPointReplacer>(sync);
  // A ball placed in the scene plays only on the player; its stand-in shows it.
  for (GameObject* go : Engine::Current().objects())
    if (go && go->CompareTag("Ball") && !go->transform()->parent())
      sync.goDestroyOnViewer.emplace_back(go);
  // The gaze's dwell bar, and what shows the viewer's own sensor (the calibration view stays:
  // its prompts and progress are the player's, shown without the sensor's pictures).
  for (const char* name : {"GazeCanvas", "WarningGrid", "TrackingIssues", "DebugSkeletons"})
    if (GameObject* go = Named(name)) sync.goDestroyOnViewer.emplace_back(go);
  // The headset's camera: the spectator camera shows the viewer's picture instead.
  for (Camera* c : FindObjectsOfType<Camera>(true))
    if (c->gameObject()->CompareTag("MainCamera") && !c->GetComponent<SpectatorCamera>())
      sync.objDestroyOnViewer.emplace_back(c);
}

// Stand-ins for run-time clones, invisible on the player (their models go), shown on the
// viewer. `model` dresses the child that carries a stand-in's looks.
template <class Model>
void PlaceStandIns(SyncManager& sync, const char* prefix, int count, const char* tag,
                   const char* name, Model model) {
  GameObject* follower = GameObject::Create(std::string(prefix) + "StandIns");
  auto* standIns = follower->AddComponent<CloneStandIns>();
  standIns->tag = tag;
  standIns->name = name;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create(prefix + std::to_string(i));
    go->SetActive(false);
    GameObject* look = GameObject::Create(std::string(prefix) + "Model", go->transform());
    model(*look);
    standIns->standIns.emplace_back(go);
    sync.goDestroyOnPlayer.emplace_back(look);
  }
}

const Color kMarkerGrey{0.55f, 0.55f, 0.6f, 1};

// A scene with zombies shows them on the viewer whole: a stand-in per zombie is a zombie's
// skeleton (its bones follow the zombie's) with the zombie's model on it, shown on the viewer
// only. The names to synchronise (each stand-in and its bones), none without zombies.
std::vector<std::string> PlaceZombieStandIns(SyncManager& sync) {
  std::vector<std::string> names;
  if (!FindObjectOfType<ZombieSpawner>(true)) return names;
  GameObject* follower = GameObject::Create("MirroredZombieStandIns");
  auto* standIns = follower->AddComponent<CloneStandIns>();
  standIns->name = "Zombie(Clone)";
  standIns->bones = true;
  for (int i = 0; i < SceneMirroring::kZombieStandIns; ++i) {
    const std::string name = "MirroredZombie" + std::to_string(i);
    GameObject* go = GameObject::Create(name);
    const HumanoidBones bones = BuildHumanoidSkeleton(go->transform());
    GameObject* look = GameObject::Create("MirroredZombieModel", go->transform());
    DressHumanoid(*look->AddComponent<SkinnedMeshRenderer>(), bones, Vec3::forward,
                  LookOf(FigureKit::Zombie));
    go->SetActive(false);
    standIns->standIns.emplace_back(go);
    sync.goDestroyOnPlayer.emplace_back(look);
    names.push_back(name);
    for (const std::string& bone : SceneMirroring::FigureBones(name)) names.push_back(bone);
  }
  return names;
}

// The balls and the marker body's joints (their looks as the player rig has them).
void PlaceStandIns(SyncManager& sync) {
  using SceneMirroring::kBallStandIns;
  PlaceStandIns(sync, "MirroredBall", kBallStandIns, "Ball", "",
                [](GameObject& look) { Pitch::DressBallModel(look); });
  PlaceStandIns(sync, "MirroredJoint", SceneMirroring::kJointStandIns, "", "JointMarker(Clone)",
                [](GameObject& look) {
                  auto* r = look.AddComponent<MeshRenderer>(PrimitiveType::Sphere);
                  r->size = Vector3{0.06f};
                  r->material()->SetColor(kMarkerGrey);
                });
}

// Which of a hunting figure's two looks shows (its IK model while it hunts, the standing
// figure's otherwise): one flag object per look, named after the figure, synchronised.
std::vector<std::string> PlaceShownFlags() {
  std::vector<std::string> names;
  GameObject* flags = nullptr;
  for (HumanoidInvKinematic* hunter : FindObjectsOfType<HumanoidInvKinematic>(true)) {
    if (!flags) flags = GameObject::Create("ShownFlags");
    const std::pair<const char*, Renderer*> looks[] = {{"IKShown", hunter->IKMesh},
                                                       {"StandingShown", hunter->AnimationMesh}};
    for (const auto& [suffix, renderer] : looks) {
      if (!renderer) continue;
      const std::string name = hunter->gameObject()->name + suffix;
      GameObject* flag = GameObject::Create(name, flags->transform());
      flag->SetActive(renderer->enabled());
      auto* shown = flags->AddComponent<ShownFlag>();
      shown->renderer = renderer;
      shown->flag = flag;
      names.push_back(name);
    }
  }
  return names;
}

void PlaceSpectatorCamera(SyncManager& sync) {
  GameObject* go = GameObject::Create(SceneMirroring::kSpectatorCamera);
  go->tag = "MainCamera";
  auto* camera = go->AddComponent<Camera>();
  // The headset's sky (zombie mode's night).
  for (const Camera* headset : FindObjectsOfType<Camera>(true))
    if (headset != camera && headset->gameObject()->CompareTag("MainCamera")) {
      camera->clearFlags = headset->clearFlags;
      camera->backgroundColor = headset->backgroundColor;
      break;
    }
  go->AddComponent<SpectatorCamera>()->target = Named("VRCamera")->transform();
  go->SetActive(false);
  sync.goEnableOnViewer.emplace_back(go);
  sync.goDestroyOnPlayer.emplace_back(go);
}

// Under one of these (or one of them) an object's shown state is mirrored though it has no UI
// part: the goal's picture sequence, the calibration's view and its success panel.
constexpr const char* kShownRoots[] = {"GoalCelebration", "CalibrationView", "CalibrationFeedback"};

bool HasShownPart(const GameObject& go) {
  return go.GetComponent<Text>() || go.GetComponent<TextMesh>() || go.GetComponent<Image>() ||
         go.GetComponent<ParticleSystem>() || go.GetComponent<Canvas>();
}

bool UnderShownRoot(const Transform* t) {
  for (; t; t = t->parent())
    for (const char* root : kShownRoots)
      if (t->gameObject()->name == root) return true;
  return false;
}

bool UnderAny(const Transform* t, const std::vector<const Transform*>& roots) {
  for (; t; t = t->parent())
    if (std::find(roots.begin(), roots.end(), t) != roots.end()) return true;
  return false;
}

// The objects whose shown state (flags, looks, texts, bursts) the show datagram carries, in
// creation order: every object with a text, picture, particle system or canvas, everything
// under the shown roots, and the objects above them (which show and hide them). Left out are
// the objects one of the roles destroys or makes its own at creation.
std::vector<Ref<GameObject>> ShownObjects(const SyncManager& sync, const Transform* own) {
  std::vector<const Transform*> skipped = {own};
  for (const auto* list :
       {&sync.goDestroyOnViewer, &sync.goDestroyOnPlayer, &sync.goEnableOnViewer})
    for (const Ref<GameObject>& go : *list)
      if (go) skipped.push_back(go->transform());
  std::unordered_set<const GameObject*> wanted;
  for (GameObject* go : Engine::Current().objects())
    if (go && !go->destructionPending() && (HasShownPart(*go) || UnderShownRoot(go->transform())))
      for (Transform* t = go->transform(); t && wanted.insert(t->gameObject()).second;
           t = t->parent()) {
      }
  std::vector<Ref<GameObject>> shown;
  for (GameObject* go : Engine::Current().objects())
    if (go && wanted.count(go) && !UnderAny(go->transform(), skipped)) shown.emplace_back(go);
  return shown;
}

// The pictures a shown object may take: those the shown objects hold now and the goal's
// picture sequence, in that order.
std::vector<std::shared_ptr<Texture2D>> ShownTextures(const std::vector<Ref<GameObject>>& shown) {
  std::vector<std::shared_ptr<Texture2D>> textures;
  auto add = [&](const std::shared_ptr<Texture2D>& t) {
    if (t && std::find(textures.begin(), textures.end(), t) == textures.end())
      textures.push_back(t);
  };
  for (const Ref<GameObject>& go : shown) {
    if (const auto* image = go->GetComponent<Image>()) {
      add(image->texture);
      if (image->material) add(image->material->mainTexture());
    }
    if (const auto* r = go->GetComponent<Renderer>()) add(r->sharedMaterial()->mainTexture());
  }
  for (ShitlyAnimationScript* s : FindObjectsOfType<ShitlyAnimationScript>(true))
    for (const auto& t : s->images) add(t);
  return textures;
}

Text* PlaceDebugText() {
  GameObject* canvas = UiParts::Canvas("NetDebugCanvas");
  Text* t = UiParts::Label(SceneMirroring::kDebugText, canvas->transform(), "", {0.5f, 0.f},
                           {0, 20}, {440, 28}, 16);
  t->alignment = TextAnchor::LowerCenter;
  t->color = Colors::white;
  t->raycastTarget = false;
  t->gameObject()->AddComponent<DebugOverlay>();
  return t;
}
}  // namespace

namespace SceneMirroring {
namespace {
MirrorSettings g_settings;
}

void Configure(const MirrorSettings& settings) { g_settings = settings; }

const MirrorSettings& Settings() { return g_settings; }

SyncManager* Place(const std::vector<std::string>& sceneObjects) {
  auto* sync = GameObject::Create("SyncManager")->AddComponent<SyncManager>();
  sync->destination = g_settings.sendTo;
  sync->listenOn = g_settings.listenOn;
  sync->mirrorFrom = g_settings.mirrorFrom;
  sync->debugText = PlaceDebugText();
  // The stand-ins' followers go on the viewer with the rest of the player's parts.
  PlaceStandIns(*sync);
  const std::vector<std::string> zombies = PlaceZombieStandIns(*sync);
  const std::vector<std::string> flags = PlaceShownFlags();
  PlaceSpectatorCamera(*sync);
  RemovePlayersPartsOnViewer(*sync);
  // A name the scene lacks is left out on both devices alike, so the indices still agree.
  auto add = [sync](std::string_view name) {
    if (GameObject* go = Named(name)) sync->syncedExistingObjects.emplace_back(go);
  };
  for (const char* name : kShared) add(name);
  for (const std::string& name : zombies) add(name);
  for (const std::string& name : flags) add(name);
  for (const std::string& name : sceneObjects) add(name);
  sync->shownObjects = ShownObjects(*sync, sync->debugText->transform()->root());
  sync->shownTextures = ShownTextures(sync->shownObjects);
  // 3D texts are placed by the player's behaviours (the kick's speed over the ball, the
  // tutorial's instruction ahead of the eyes): their poses go too, after the named objects.
  for (const Ref<GameObject>& go : sync->shownObjects)
    if (go->GetComponent<TextMesh>()) sync->syncedExistingObjects.emplace_back(go);
  return sync;
}

std::vector<std::string> FigureBones(const std::string& figure) {
  std::vector<std::string> names;
  for (int i = 0; i < kHumanBoneCount; ++i)
    names.push_back(figure + "//" + std::string(HumanBoneName(static_cast<HumanBone>(i))));
  return names;
}
}  // namespace SceneMirroring
