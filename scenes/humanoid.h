// The humanoid figure every person in the game is made of: the goalkeeper, the wall players,
// the zombies and the player's avatar.
//
// A figure is a root object (facing its +z, standing on its origin) with one bone per
// HumanBone, named after it, on the sensor's joint set and proportions (the simulated body
// model's T-pose: arms straight out, every bone's rest rotation the identity). Its model is a
// set of rounded pieces carried by the bones (a SkinnedMeshRenderer): a head with eyes and a
// nose in front and hair behind, neck, chest with a badge on the left and a number patch on
// the back, arms with an armband on the left and hands, shorts, legs with socks, and shoes
// that point forward. The kits only change the colours.
//
// How a figure moves: an Animator on the root plays clips (scenes/figure_clips.h) on the
// bones; behaviours on the root set IK goals in OnAnimatorIK; the Ragdoll on the root holds a
// body, collider and joint per major bone (kinematic while animated).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/human_bone.h"
#include "platform/math/vecmath.h"
#include "platform/physics/ragdoll.h"

class Animator;
class AnimatorController;
class GameObject;
class SkinnedMeshRenderer;
class Transform;

enum class FigureKit { Player, Goalkeeper, WallPlayer, Zombie };

struct FigureLook {
  Color skin, hair, eyes, shirt, accent, shorts, socks, shoes, hands;
  bool ragged = false;  // torn clothes: a sleeve and a trouser leg missing, a rag hanging
};
FigureLook LookOf(FigureKit kit);

// The bones of one figure (borrowed; the scene owns them). A figure built here has all of
// them; the avatar maps its own bones and may leave none out.
struct HumanoidBones {
  std::array<Transform*, kHumanBoneCount> bone{};
  Transform* operator[](HumanBone b) const { return bone[Index(b)]; }
};

// The rest joints of a figure `height` metres tall, in its own frame.
std::array<Vector3, kHumanBoneCount> HumanoidRestJoints(float height = 1.8f);

// Builds the bones under `root` in the rest pose.
HumanoidBones BuildHumanoidSkeleton(Transform* root, float height = 1.8f);

// Adds the model's pieces to `model`, computed from the bones' world poses now (the rest
// pose); `forward` is the way the face looks at rest. `headBack` moves the head back by that
// much (the avatar's head sits behind the headset camera).
void DressHumanoid(SkinnedMeshRenderer& model, const HumanoidBones& bones, const Vector3& forward,
                   const FigureLook& look, float headBack = 0.f);

// The ragdoll of a built figure: pelvis and chest boxes, head, upper arms, forearms, thighs
// and shins as capsules; cone-twist joints at the spine, neck, shoulders and hips, hinges at
// the elbows and knees. `mass` is shared out roughly as in a person.
std::vector<RagdollBone> HumanoidRagdollBones(const HumanoidBones& bones, float mass = 60.f);

struct FigureSettings {
  std::string name = "Figure";
  FigureKit kit = FigureKit::Player;
  Vector3 position{0.f};  // the point on the floor between the feet
  float yawDeg = 0.f;     // 0 faces +z
  float height = 1.8f;
  std::shared_ptr<const AnimatorController> controller;  // none: no Animator
  bool ragdoll = true;
  // A second model on the same bones, "<name>IKModel", hidden: the IK/ragdoll model of a figure
  // that shows one of two (the goalkeeper's IKMesh beside its AnimationMesh).
  bool ikModel = false;
};

// What PlaceFigure made (borrowed; the scene owns them).
struct Figure {
  GameObject* root = nullptr;
  HumanoidBones bones;
  SkinnedMeshRenderer* model = nullptr;    // on "<name>Model", a child of the root
  SkinnedMeshRenderer* ikModel = nullptr;  // on "<name>IKModel", disabled; with ikModel only
  Animator* animator = nullptr;            // on the root
  Ragdoll* ragdoll = nullptr;              // on the root; kinematic
};

// A complete figure in the scene being built.
Figure PlaceFigure(const FigureSettings& settings);
// The same on an existing root where it stands (a template's root); position and yaw are not
// used, the models' names come from settings.name.
Figure BuildFigure(GameObject& root, const FigureSettings& settings);
