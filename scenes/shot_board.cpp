/*
 * Builds the shot board's canvas, lamp row and two tables, and wires them into one ScoreManager
 * component. Place creates that component first, because the helpers append to its lists while
 * they build. List order is therefore build order: lamps from left to right, table rows from top
 * to bottom.
 */
#include "scenes/shot_board.h"

#include <string>

#include "ball/score_manager.h"
#include "flow/localization_script.h"
#include "platform/engine/game_object.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_parts.h"

namespace ShotBoard {
namespace {
const Color kPanel{0.05f, 0.08f, 0.15f, 0.75f};
const Color kDarkLamp{0.25f, 0.25f, 0.28f, 1.f};
constexpr float kLamp = 34.f;  // canvas pixels
constexpr float kLampStep = 46.f;

// The lamp row at the top centre of the view, under its caption.
void PlaceLamps(Objects& out, Transform* canvas) {
  GameObject* panel =
      UiParts::Panel("ShotLamps", canvas, {0.5f, 1.f}, {0, -52}, {5 * kLampStep + 110, 84}, kPanel);
  Text* caption = UiParts::Label("ShotsCaption", panel->transform(), "Score", {0.5f, 1.f}, {0, -14},
                                 {200, 24}, 20);
  caption->color = Colors::white;
  caption->raycastTarget = false;
  caption->gameObject()->AddComponent<LocalizationScript>()->valueKey = "score";
  for (int i = 0; i < ScoreManager::kSeries; ++i) {
    // Lamp 2 sits at the centre and the offsets run from -92 for lamp 0 to 92 for lamp 4, so the
    // row is centred only while kSeries is five.
    GameObject* lamp = UiParts::Panel("Lamp" + std::to_string(i), panel->transform(), {0.5f, 0.f},
                                      {(i - 2) * kLampStep, 28}, {kLamp, kLamp}, kDarkLamp);
    out.board->lightBlubs.push_back(lamp->GetComponent<Image>());
  }
  out.lamps = panel;
}

// One table in the middle of the view: a row per shot, lamp then speed then points.
GameObject* PlaceTable(std::vector<GameObject*>& rows, Transform* canvas, const std::string& name) {
  GameObject* table = UiParts::Panel(name, canvas, {0.5f, 0.5f}, {0, 0}, {260, 420}, kPanel);
  for (int i = 0; i < ScoreManager::kShots; ++i) {
    GameObject* row = GameObject::Create(name + "Row" + std::to_string(i), table->transform());
    // Rows step down by 38 at a height of 34, which leaves 4 between them: row 0 is at -30, row 3
    // at -144.
    row->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0, -30.f - 38.f * i}, {240, 34});
    UiParts::Panel("Lamp", row->transform(), {0.f, 0.5f}, {20, 0}, {26, 26}, kDarkLamp);
    for (const char* cell : {"Speed", "Points"}) {
      // The first letter picks the column: "Speed" goes to 110, "Points" to 190.
      float cx = cell[0] == 'S' ? 110.f : 190.f;
      Text* t = UiParts::Label(cell, row->transform(), "0", {0.f, 0.5f}, {cx, 0}, {70, 30}, 22);
      t->color = Colors::white;
    }
    rows.push_back(row);
  }
  table->SetActive(false);
  return table;
}
}  // namespace

Objects Place() {
  Objects out;
  GameObject* canvas = UiParts::Canvas("ShotBoardCanvas");
  GameObject* holder = GameObject::Create("ScoreManager", canvas->transform());
  out.board = holder->AddComponent<ScoreManager>();
  out.board->trueBulb = Material::Create({0.2f, 0.9f, 0.3f, 1.f});
  out.board->falseBulb = Material::Create({0.9f, 0.2f, 0.2f, 1.f});
  PlaceLamps(out, canvas->transform());
  // Each table fills its own list by reference, so the board can address the sensor rows and the
  // head-only rows separately.
  out.finalTable = PlaceTable(out.board->lines, canvas->transform(), "FinalTable");
  out.noVrTable = PlaceTable(out.board->lines2, canvas->transform(), "NoVrTable");
  return out;
}

}  // namespace ShotBoard
