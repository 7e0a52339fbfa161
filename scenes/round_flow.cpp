#include "scenes/round_flow.h"

#include <string>

#include "ball/score_manager.h"
#include "flow/game_mode_changer.h"
#include "platform/engine/game_object.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "scenes/gaze_buttons.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"
#include "scenes/ui_parts.h"
#include "sensorlink/rgb_calibration_visualizer.h"

namespace RoundFlow {
namespace {
using namespace PitchLayout;

constexpr float kEyeY = kGrassY + GazeButtons::kEyeHeight;
// The start and restart buttons hang 2.2 m ahead, up and to the left of the line of sight, so
// that a player watching the goal or a thrown ball does not press them by looking; whole in
// each eye of the stereo view (their far edge 26 degrees off, the eye shows 27).
const Vector3 kButtonSpot{0.6f, kEyeY + 0.6f, kPlayerZ - 2.2f};
const Color kButtonColor{0.1f, 0.55f, 0.25f, 1.f};

// A holder named `name` with the gaze "Button" at the button spot, its caption to the player.
GameObject* ButtonHolder(const std::string& name, Transform* parent, const std::string& caption) {
  GameObject* holder = GameObject::Create(name, parent);
  GameObject* button =
      GazeButtons::Button("Button", caption, holder->transform(), {0, 0, 0}, kButtonColor);
  button->transform()->SetPositionAndRotation(kButtonSpot, Quat::Euler(0, 180, 0));
  return holder;
}

GameObject* WorldText(const std::string& name, const std::string& text, Vector3 at) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPositionAndRotation(at, Quat::Euler(0, 180, 0));
  auto* mesh = go->AddComponent<TextMesh>(text);
  mesh->characterSize = 0.14f;
  mesh->color = Colors::white;
  return go;
}

// A line under a final table's rows with the round's goals, in the form of the goal count.
void PlaceGoalCount(ScoreManager* board, GameObject* table) {
  Text* t = UiParts::Label(table->name + "Goals", table->transform(), "SCORE: 0/10", {0.5f, 0.f},
                           {0, ShotBoard::kTableFoot - 18}, {240, 28}, 22);
  t->color = Colors::white;
  board->goalTexts.push_back(t);
}

// Where the free-play balls of the sensor continuation appear: in front of the player, at a
// height the continuation sets from the head.
Transform* PlaceSpawn() {
  GameObject* spawn = GameObject::Create("FreePlaySpawn");
  spawn->transform()->SetPosition({0, kGrassY + 1.4f, kPlayerZ - 1.2f});
  return spawn->transform();
}
}  // namespace

GameModeChanger* Place(const PlayerRig& rig, const ShotBoard::Objects& board) {
  auto* changer = GameObject::Create("GameModeChanger")->AddComponent<GameModeChanger>();
  changer->calibration1 =
      WorldText("calibration1", "Stand with your arms out", {0, kEyeY + 0.3f, kPlayerZ - 3.f});
  changer->calibration2 =
      WorldText("calibration2", "and hold still to start", {0, kEyeY + 0.1f, kPlayerZ - 3.f});
  changer->StartScreen = ButtonHolder("StartScreen", nullptr, "Start");
  changer->banner =
      WorldText("Banner", "Head the balls into the goal", {0, kEyeY + 1.2f, kPlayerZ - 4.f});
  changer->banner->SetActive(false);
  changer->FinalTable = board.finalTable;
  changer->NoVrTable = board.noVrTable;
  ButtonHolder("RestartButton", board.finalTable->transform(), "Again");
  changer->RestartNoSensor = ButtonHolder("RestartNoSensor", nullptr, "Again");
  PlaceGoalCount(board.board, board.finalTable);
  PlaceGoalCount(board.board, board.noVrTable);
  changer->ModelLHand = rig.leftHand ? rig.leftHand->transform() : nullptr;
  changer->ModelRHand = rig.rightHand ? rig.rightHand->transform() : nullptr;
  changer->spawnPlace = PlaceSpawn();
  changer->ballTemplate = Pitch::BallTemplate();
  // The final table stays for a few seconds, then slides (sensor) or fades (head-only) away
  // and balls keep coming until the player presses "Button" to go back to the menu.
  changer->continueAfterFinal = true;
  return changer;
}

void HangPromptsOnCalibrationView(GameModeChanger& changer, RGBCalibrationVisualizer& view) {
  if (!view.VisualiserItems) return;
  // Above the view's backdrop (0.75 m high around its centre), in its plane; the texts are
  // sized for the view's 2 m as they were for 3 m.
  const float heights[] = {0.5f, 0.4f};
  GameObject* prompts[] = {changer.calibration1.get(), changer.calibration2.get()};
  for (int i = 0; i < 2; ++i) {
    if (!prompts[i]) continue;
    Transform* t = prompts[i]->transform();
    t->SetParent(view.VisualiserItems->transform(), false);
    t->SetLocalPosition({0, heights[i], 0});
    t->SetLocalRotation(Quat::identity);
    if (auto* mesh = prompts[i]->GetComponent<TextMesh>()) mesh->characterSize = 0.09f;
  }
}

}  // namespace RoundFlow
