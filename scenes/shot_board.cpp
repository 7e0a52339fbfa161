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
const Color kHeading{1.f, 0.85f, 0.35f, 1.f};
constexpr float kLamp = 22.f;  // canvas pixels
constexpr float kLampStep = 34.f;

Text* Cell(const std::string& name, Transform* parent, const std::string& text, Vector2 anchor,
           Vector2 at, Vector2 size, int fontSize, Color color) {
  Text* t = UiParts::Label(name, parent, text, anchor, at, size, fontSize);
  t->color = color;
  t->raycastTarget = false;
  return t;
}

// The lamp row in the upper right of the view, under its caption (the score stands upper left).
void PlaceLamps(Objects& out, Transform* canvas) {
  GameObject* panel = UiParts::Panel("ShotLamps", canvas, {1.f, 1.f}, {-118, -32},
                                     {5 * kLampStep + 46, 56}, kPanel);
  Text* caption = Cell("ShotsCaption", panel->transform(), "Shots", {0.5f, 1.f}, {0, -10},
                       {180, 18}, 16, Colors::white);
  caption->gameObject()->AddComponent<LocalizationScript>()->valueKey = "shots";
  for (int i = 0; i < ScoreManager::kSeries; ++i) {
    GameObject* lamp = UiParts::Panel("Lamp" + std::to_string(i), panel->transform(), {0.5f, 0.f},
                                      {(i - 2) * kLampStep, 17}, {kLamp, kLamp}, kDarkLamp);
    out.board->lightBlubs.push_back(lamp->GetComponent<Image>());
  }
  out.lamps = panel;
}

// Columns of the final table, from the row's left edge (canvas pixels).
constexpr float kShotX = 32.f, kLampX = 88.f, kSpeedX = 168.f, kPointsX = 248.f;
constexpr float kRowStep = 28.f, kFirstRow = -56.f;

void PlaceHeadings(Transform* table) {
  GameObject* head = GameObject::Create("Headings", table);
  head->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0, -22}, {280, 40});
  const struct {
    const char* name;
    const char* text;
    float x;
  } cells[] = {{"ShotHeading", "Shot", kShotX},
               {"GoalHeading", "Goal", kLampX},
               {"SpeedHeading", "Speed\nkm/h", kSpeedX},
               {"PointsHeading", "Points", kPointsX}};
  for (const auto& c : cells)
    Cell(c.name, head->transform(), c.text, {0.f, 0.5f}, {c.x, 0}, {80, 40}, 16, kHeading);
}

// One table under the lamps, filling the view's height: headings, then a row per shot (its
// number, the lamp, the best kick speed in km/h and the action points); the round's score and
// its record go under the rows (kTableFoot canvas pixels).
GameObject* PlaceTable(std::vector<GameObject*>& rows, Transform* canvas, const std::string& name) {
  GameObject* table = UiParts::Panel(name, canvas, {0.5f, 1.f}, {0, -64 - kTableHeight / 2},
                                     {300, kTableHeight}, kPanel);
  PlaceHeadings(table->transform());
  for (int i = 0; i < ScoreManager::kShots; ++i) {
    GameObject* row = GameObject::Create(name + "Row" + std::to_string(i), table->transform());
    row->AddComponent<RectTransform>()->Place({0.5f, 1.f}, {0, kFirstRow - kRowStep * i},
                                              {280, 26});
    UiParts::Panel("Lamp", row->transform(), {0.f, 0.5f}, {kLampX, 0}, {20, 20}, kDarkLamp);
    Cell("Speed", row->transform(), "0", {0.f, 0.5f}, {kSpeedX, 0}, {70, 26}, 19, Colors::white);
    Cell("Points", row->transform(), "0", {0.f, 0.5f}, {kPointsX, 0}, {60, 26}, 19, Colors::white);
    Cell("Shot", row->transform(), std::to_string(i + 1), {0.f, 0.5f}, {kShotX, 0}, {40, 26}, 19,
         kHeading);
    rows.push_back(row);
  }
  table->SetActive(false);
  return table;
}

// A lit lamp gives light of its own: bright green for a goal, bright red for a miss.
std::shared_ptr<Material> Bulb(Color c) {
  auto m = Material::Create(c);
  m->emission = 1.f;
  return m;
}
}  // namespace

Objects Place() {
  Objects out;
  GameObject* canvas = UiParts::Canvas("ShotBoardCanvas");
  GameObject* holder = GameObject::Create("ScoreManager", canvas->transform());
  out.board = holder->AddComponent<ScoreManager>();
  out.board->trueBulb = Bulb({0.2f, 0.9f, 0.3f, 1.f});
  out.board->falseBulb = Bulb({0.9f, 0.2f, 0.2f, 1.f});
  PlaceLamps(out, canvas->transform());
  out.finalTable = PlaceTable(out.board->lines, canvas->transform(), "FinalTable");
  out.noVrTable = PlaceTable(out.board->lines2, canvas->transform(), "NoVrTable");
  return out;
}

}  // namespace ShotBoard
