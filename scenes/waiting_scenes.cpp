/*
 * Registers a placeholder scene whose builder makes a light, a ground plane, the menu headset and
 * a board with a caption and a Back button. The builder is wrapped in a lambda, so that
 * registering only names the scene and hands over how to build it.
 */
#include "scenes/waiting_scenes.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "scenes/gaze_buttons.h"
#include "scenes/player_rig.h"

namespace {
using namespace PitchLayout;

// Derived from the grass height, so moving the ground moves the eye height and the board with it.
constexpr float kEyeY = kGrassY + GazeButtons::kEyeHeight;
const Quaternion kFacingPlayer = Quat::Euler(0, 180, 0);  // shows the player its -z side

void BuildWaitingScene(const std::string& caption) {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quat::Euler(50, -30, 0));
  sun->AddComponent<Light>();
  GameObject* grass = GameObject::Create("Grass");
  grass->transform()->SetPosition({0, kGrassY, 0});
  auto* ground = grass->AddComponent<MeshRenderer>(PrimitiveType::Plane);
  ground->size = {60.f, 1.f, 60.f};
  ground->material()->SetColor({0.18f, 0.45f, 0.16f, 1.f});

  GazeButtons::PlaceMenuHeadset();

  GameObject* board = GameObject::Create("Board");
  // Caption and button are children of the board, so their offsets are in its frame: 0.45 above
  // and 0.1 below eye height, 2.5 units from kPlayerZ towards -z.
  board->transform()->SetPositionAndRotation({0, kEyeY, kPlayerZ - 2.5f}, kFacingPlayer);
  GameObject* title = GameObject::Create("Caption", board->transform());
  title->transform()->SetLocalPosition({0, 0.45f, 0});
  auto* text = title->AddComponent<TextMesh>(caption + ": coming soon");
  text->characterSize = 0.12f;
  text->color = Colors::white;
  GazeButtons::Button("BackButton", "Back", board->transform(), {0, -0.1f, 0},
                      {0.35f, 0.35f, 0.4f, 1.f});
}
}  // namespace

void RegisterWaitingScenes(Engine& engine) {
  engine.RegisterScene("apocalypseScene", [] { BuildWaitingScene("Zombies"); });
}
