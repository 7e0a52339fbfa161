// "roleScene": this device plays or views. `--role player|viewer` makes the choice at once, the
// way the scene's autoStart settings do; without it the two buttons wait for a press.
#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/launch_scenes.h"
#include "scenes/ui_parts.h"
#include "sensorlink/mode_select_menu.h"

namespace {
void BuildRoleScene(const std::string& role) {
  UiParts::ScreenCamera("Main Camera", {0, 1.6f, 0});
  GameObject* canvas = UiParts::Canvas("Canvas");
  Transform* c = canvas->transform();
  // Light on the camera's dark background.
  // Sized for one eye's lens (about 450 canvas pixels wide) as for the whole screen.
  UiParts::Label("Title", c, "Play on this phone,\nor watch a player?", {0.5f, 0.7f}, {0, 0},
                 {440, 90}, 34)
      ->color = Colors::white;
  Button* player = UiParts::MakeButton(LaunchScenes::kPlayerButton, c, "Player", {0.5f, 0.4f},
                                       {-110, 0}, {200, 80});
  Button* viewer = UiParts::MakeButton(LaunchScenes::kViewerButton, c, "Viewer", {0.5f, 0.4f},
                                       {110, 0}, {200, 80});

  auto* menu = GameObject::Create("ModeSelectMenu")->AddComponent<ModeSelectMenu>();
  menu->autoStart = !role.empty();
  menu->autoStartAsPlayer = role != "viewer";
  player->onClick.Subscribe(menu, &ModeSelectMenu::StartAsPlayer);
  viewer->onClick.Subscribe(menu, &ModeSelectMenu::StartAsViewer);
}
}  // namespace

void RegisterRoleScene(Engine& engine, const LaunchSettings& settings) {
  engine.RegisterScene(LaunchScenes::kRoleScene, [role = settings.role] { BuildRoleScene(role); });
}
