#include "scenes/score_boards.h"

#include "flow/best_scores.h"
#include "flow/kick_speed_readout.h"
#include "flow/round_record.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "scenes/ui_parts.h"

namespace ScoreBoards {
namespace {
const Color kGold{1.f, 0.88f, 0.3f, 1.f};
}

KickSpeedReadout* PlaceKickReadout(Camera* headset) {
  GameObject* go = GameObject::Create("KickSpeedReadout");
  auto* text = go->AddComponent<TextMesh>("");
  // Big enough to read 10 m away, where a kicked ball is half a second later.
  text->characterSize = 0.22f;
  text->anchor = TextAnchor::LowerCenter;
  text->color = kGold;
  auto* readout = go->AddComponent<KickSpeedReadout>();
  readout->text = text;
  if (headset) readout->viewer = headset->transform();
  return readout;
}

GameObject* PlaceMenuBoard(const Vector3& at, const Quaternion& facing) {
  GameObject* board = GameObject::Create("BestScoresBoard");
  board->transform()->SetPositionAndRotation(at, facing);
  auto* back = board->AddComponent<MeshRenderer>(PrimitiveType::Box);
  back->size = {1.25f, 0.95f, 0.03f};
  back->material()->SetColor({0.06f, 0.08f, 0.14f, 1.f});
  GameObject* lines = GameObject::Create("BestScoresText", board->transform());
  lines->transform()->SetLocalPosition({0, 0, -0.03f});
  auto* text = lines->AddComponent<TextMesh>(BestScores::BoardText());
  text->characterSize = 0.105f;
  text->color = kGold;
  return board;
}

RoundRecord* PlaceRoundRecord(const ShotBoard::Objects& board) {
  auto* record = GameObject::Create("RoundRecord")->AddComponent<RoundRecord>();
  for (GameObject* table : {board.finalTable, board.noVrTable}) {
    if (!table) continue;
    // Under the round's score, inside the table (the view's lens leaves no room below it).
    Text* t = UiParts::Label(table->name + "Record", table->transform(), "", {0.5f, 0.f},
                             {0, ShotBoard::kTableFoot - 66}, {290, 50}, 19);
    t->color = kGold;
    record->lines.push_back(t);
  }
  return record;
}
}  // namespace ScoreBoards
