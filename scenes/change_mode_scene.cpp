// "changeModeScene": the mode menu, in the play scenes' frame (LAYOUT.md): the player stands
// at z = 2.5 facing -z, and the four mode buttons hang in a panel 3.5 m in front of him at eye
// height under the title and the hint (the press table hides the panel, the parent of a
// button's parent); under them the ball speed buttons and the speed chosen (sensor play only);
// the dwell slider on the screen. The buttons lie on the pressable layer 5
// with a trigger for the gaze ray; the gaze (ButtonPusherControl) sits on the headset, which
// turns with the head. The headset's camera and the TV camera are switched by TVModeSwitcher.
// After a start-up without a sensor, the sensor-not-found notice. The turn-around button hangs
// behind the player (below the TV camera's view): a view that faces the wrong way (the phone's
// forward chosen backwards) shows it straight ahead, and pressing it turns the view round.
#include "flow/ball_speed_caption.h"
#include "flow/button_pusher_control.h"
#include "flow/difficulty_buttons.h"
#include "flow/localization_script.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/gaze_buttons.h"
#include "scenes/launch_scenes.h"
#include "scenes/player_rig.h"
#include "scenes/score_boards.h"
#include "scenes/tv_camera.h"
#include "scenes/ui_parts.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/vico_vr_not_found_ui.h"

namespace {
constexpr float kEyeHeight = PitchLayout::kGrassY + GazeButtons::kEyeHeight;
constexpr float kMenuZ = PitchLayout::kPlayerZ - 3.5f;
// The player looks along -z; the menu, turned the same way, shows him its -z side, where the
// captions are readable.
const Quaternion kPlayerFacing = Quat::Euler(0, 180, 0);

struct Menu {
  GameObject* turnAround = nullptr;
  GameObject* sensorOnly = nullptr;  // the ball speed buttons
};

// The keeper's difficulty in a row under the mode buttons, the chosen one lit.
void PlaceKeeperButtons(Transform* tools, const Color& grey) {
  auto* shown = GameObject::Create("DifficultyButtons")->AddComponent<DifficultyButtons>();
  shown->other = grey;
  const struct {
    DifficultyLevel level;
    const char* caption;
    float x;
  } keepers[] = {{DifficultyLevel::Easy, "Easy keeper", -0.93f},
                 {DifficultyLevel::Normal, "Normal keeper", 0.f},
                 {DifficultyLevel::Hard, "Hard keeper", 0.93f}};
  for (const auto& k : keepers) {
    GameObject* button = GazeButtons::Button(Difficulty::ButtonName(k.level), k.caption, tools,
                                             {k.x, -0.38f, 0}, grey);
    shown->buttons[static_cast<size_t>(k.level)] = button->GetComponent<MeshRenderer>();
  }
}

TextMesh* MenuText(const char* name, Transform* parent, const std::string& text, Vector3 at,
                   float size, Color color, const char* key = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  auto* mesh = go->AddComponent<TextMesh>(text);
  mesh->characterSize = size;
  mesh->color = color;
  if (key) go->AddComponent<LocalizationScript>()->valueKey = key;
  return mesh;
}

// The menu hangs 3.5 m ahead, everything of it within about 20 degrees of the line of sight,
// which each eye of the stereo view shows through its lens: the title and the hint over the four
// mode buttons, the keeper's difficulty under them, and the ball speed buttons with the speed
// chosen at the bottom (sensor play only: head-only play never kicks, and the sensor-not-found
// notice takes their place in the view).
Menu BuildMenu() {
  GameObject* panel = GameObject::Create("MenuPanel");
  panel->transform()->SetPositionAndRotation({0, kEyeHeight, kMenuZ}, kPlayerFacing);
  const Color gold{1.f, 0.85f, 0.35f, 1.f};
  MenuText("MenuTitle", panel->transform(), "VR FOOTBALL", {0, 1.05f, -0.02f}, 0.2f, gold,
           "menu_title");
  MenuText("MenuHint", panel->transform(), "Look at a button to press it", {0, 0.84f, -0.02f},
           0.09f, Colors::white, "menu_hint");
  GameObject* buttons = GameObject::Create("Buttons", panel->transform());
  const Color blue{0.15f, 0.35f, 0.8f, 1.f};
  // Three over two: the arcade, the duel (two players in turn) and free play, then the
  // tutorial and the zombies; as wide as the keeper's row under them.
  GazeButtons::Button("ArcadeMode", "Arcade", buttons->transform(), {-0.93f, 0.45f, 0}, blue,
                      "arcade");
  GazeButtons::Button("DuelMode", "Duel", buttons->transform(), {0.f, 0.45f, 0},
                      {0.5f, 0.25f, 0.7f, 1.f}, "duel");
  GazeButtons::Button("FreeMode", "Free play", buttons->transform(), {0.93f, 0.45f, 0}, blue,
                      "free_play");
  GazeButtons::Button("TutorialMode", "Tutorial", buttons->transform(), {-0.5f, 0.05f, 0}, blue,
                      "tutorial");
  GazeButtons::Button("ZombieMode", "Zombies", buttons->transform(), {0.5f, 0.05f, 0}, blue,
                      "zombies");

  GameObject* tools = GameObject::Create("Tools");
  tools->transform()->SetPositionAndRotation({0, kEyeHeight, kMenuZ}, kPlayerFacing);
  const Color grey{0.35f, 0.35f, 0.4f, 1.f};
  Menu menu;
  GameObject* behind = GameObject::Create("TurnAround");
  behind->transform()->SetPosition({0, kEyeHeight - 0.2f, PitchLayout::kPlayerZ + 2.f});
  menu.turnAround = GazeButtons::Button("GetAroundButton", "Turn around", behind->transform(),
                                        {0, 0, 0}, grey, "turn_around");
  GameObject* speed = GameObject::Create("BallSpeed", tools->transform());
  GazeButtons::Button("mass-", "Slower balls", speed->transform(), {-0.5f, -0.8f, 0}, grey);
  GazeButtons::Button("mass+", "Faster balls", speed->transform(), {0.5f, -0.8f, 0}, grey);
  TextMesh* chosen =
      MenuText("BallSpeedText", speed->transform(), "", {0, -1.04f, -0.02f}, 0.09f, Colors::white);
  chosen->gameObject()->AddComponent<BallSpeedCaption>()->text = chosen;
  menu.sensorOnly = speed;
  PlaceKeeperButtons(tools->transform(), grey);
  return menu;
}

// The ground the menu stands over, so that it does not float in the sky.
void PlaceFloor() {
  GameObject* floor = GameObject::Create("MenuFloor");
  floor->transform()->SetPosition({0, PitchLayout::kGrassY - 0.01f, PitchLayout::kPlayerZ});
  auto* mesh = floor->AddComponent<MeshRenderer>(PrimitiveType::Box);
  mesh->size = {40.f, 0.02f, 40.f};
  mesh->material()->SetColor({0.2f, 0.42f, 0.18f, 1.f});
}

// After a start-up that found no sensor: the sensor-not-found notice low in the middle of the
// view, under the mode buttons and over the dwell slider, with the help page and quit buttons (a
// tap or a click presses them); play goes on head-only meanwhile.
void PlaceSensorNotFound() {
  if (!LoadNextSceneTimed::NOVICOVR) return;
  GameObject* canvas = UiParts::Canvas("SensorNotFoundCanvas");
  GameObject* panel = UiParts::Panel("SensorNotFound", canvas->transform(), {0.5f, 0.f}, {0, 83},
                                     {400, 90}, Color{0.1f, 0.1f, 0.15f, 0.8f});
  Transform* p = panel->transform();
  UiParts::Label("SensorNotFoundText", p, "No sensor found: play with your head", {0.5f, 1.f},
                 {0, -16}, {390, 26}, 19)
      ->color = Colors::white;
  Button* help = UiParts::MakeButton(LaunchScenes::kSensorHelpButton, p, "Help", {0.5f, 0.f},
                                     {-72, 27}, {128, 40});
  Button* quit =
      UiParts::MakeButton(LaunchScenes::kQuitButton, p, "Quit", {0.5f, 0.f}, {72, 27}, {128, 40});
  auto* ui = GameObject::Create("VicoVRNotFoundUI")->AddComponent<VicoVRNotFoundUI>();
  ui->url = LaunchScenes::kSensorHelpURL;
  help->onClick.Subscribe(ui, &VicoVRNotFoundUI::OpenURL);
  quit->onClick.Subscribe(ui, &VicoVRNotFoundUI::CloseApp);
}

void BuildChangeModeScene() {
  GazeButtons::MenuHeadset headset = GazeButtons::PlaceMenuHeadset();
  TvCamera::Place({0, 1.6f, PitchLayout::kPlayerZ + 2.5f}, {0, kEyeHeight, kMenuZ}, headset.lens);
  GameObject* light = GameObject::Create("Directional Light");
  light->transform()->SetRotation(Quat::Euler(50, -30, 0));
  light->AddComponent<Light>();

  PlaceFloor();
  Menu menu = BuildMenu();
  headset.gaze->TurnArounButton = menu.turnAround;
  headset.gaze->SensorButton = menu.sensorOnly;
  // The best scores on the player's left, beside the menu, turned to him.
  const Vector3 board{2.1f, kEyeHeight + 0.1f, kMenuZ + 0.4f};
  const Vector3 eye{0, kEyeHeight, PitchLayout::kPlayerZ};
  ScoreBoards::PlaceMenuBoard(board, Quat::LookRotation({board.x - eye.x, 0, board.z - eye.z}));
  PlaceSensorNotFound();
}
}  // namespace

void RegisterChangeModeScene(Engine& engine, const LaunchSettings& settings) {
  (void)settings;
  engine.RegisterScene(LaunchScenes::kMenuScene, BuildChangeModeScene);
}
