// "changeModeScene": the mode menu, in the play scenes' frame (LAYOUT.md): the player stands
// at z = 2.5 facing -z, and the four mode buttons hang in a panel 2.5 m in front of him at eye
// height (the press table hides the panel, the parent of a button's parent); beside them the
// turn-around button and the ball speed buttons; the dwell slider on the screen. The buttons
// lie on the pressable layer 5 with a collider for the gaze ray; the gaze (ButtonPusherControl)
// sits on the headset camera, which turns with the head. The VR camera rig and the TV camera are
// switched by TVModeSwitcher.
#include "flow/button_pusher_control.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/light.h"
#include "scenes/gaze_buttons.h"
#include "scenes/launch_scenes.h"
#include "scenes/player_rig.h"
#include "sensorlink/tv_mode_switcher.h"

namespace {
constexpr float kEyeHeight = PitchLayout::kGrassY + GazeButtons::kEyeHeight;
constexpr float kMenuZ = PitchLayout::kPlayerZ - 2.5f;
// The player looks along -z; the menu, turned the same way, shows him its -z side, where the
// captions are readable.
const Quaternion kPlayerFacing = Quat::Euler(0, 180, 0);

struct Menu {
  GameObject* turnAround = nullptr;
};

Menu BuildMenu() {
  GameObject* panel = GameObject::Create("MenuPanel");
  panel->transform()->SetPositionAndRotation({0, kEyeHeight, kMenuZ}, kPlayerFacing);
  GameObject* buttons = GameObject::Create("Buttons", panel->transform());
  const Color blue{0.15f, 0.35f, 0.8f, 1.f};
  GazeButtons::Button("ArcadeMode", "Arcade", buttons->transform(), {-0.5f, 0.25f, 0}, blue);
  GazeButtons::Button("FreeMode", "Free play", buttons->transform(), {0.5f, 0.25f, 0}, blue);
  GazeButtons::Button("TutorialMode", "Tutorial", buttons->transform(), {-0.5f, -0.25f, 0}, blue);
  GazeButtons::Button("ZombieMode", "Zombies", buttons->transform(), {0.5f, -0.25f, 0}, blue);

  GameObject* tools = GameObject::Create("Tools");
  tools->transform()->SetPositionAndRotation({0, kEyeHeight, kMenuZ}, kPlayerFacing);
  const Color grey{0.35f, 0.35f, 0.4f, 1.f};
  Menu menu;
  menu.turnAround = GazeButtons::Button("GetAroundButton", "Turn around", tools->transform(),
                                        {0, -0.85f, 0}, grey);
  GazeButtons::Button("mass+", "Faster balls", tools->transform(), {1.5f, 0.f, 0}, grey);
  GazeButtons::Button("mass-", "Slower balls", tools->transform(), {-1.5f, 0.f, 0}, grey);
  return menu;
}

void BuildChangeModeScene() {
  GazeButtons::MenuHeadset headset = GazeButtons::PlaceMenuHeadset();
  GameObject* tv = GameObject::Create("cameraTV");
  tv->transform()->SetPosition({0, 1.6f, PitchLayout::kPlayerZ + 2.5f});
  tv->transform()->LookAt(Vector3(0, kEyeHeight, kMenuZ));
  tv->AddComponent<Camera>();
  tv->SetActive(false);
  GameObject* light = GameObject::Create("Directional Light");
  light->transform()->SetRotation(Quat::Euler(50, -30, 0));
  light->AddComponent<Light>();

  Menu menu = BuildMenu();
  headset.gaze->TurnArounButton = menu.turnAround;

  auto* sw = GameObject::Create("TVModeSwitcher")->AddComponent<TVModeSwitcher>();
  sw->camera2x = headset.rig;
  sw->cameraTV = tv;
}
}  // namespace

void RegisterChangeModeScene(Engine& engine, const Options& options) {
  (void)options;
  engine.RegisterScene(LaunchScenes::kMenuScene, BuildChangeModeScene);
}
