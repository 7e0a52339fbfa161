#include "scenes/score_boards.h"

#include "bodies/rigged_avatar.h"
#include "flow/best_scores.h"
#include "flow/duel_match.h"
#include "flow/goal_replay.h"
#include "flow/kick_speed_readout.h"
#include "flow/round_record.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/ui/text.h"
#include "scenes/gaze_buttons.h"
#include "scenes/pitch.h"
#include "scenes/pitch_textures.h"
#include "scenes/player_rig.h"
#include "scenes/ui_parts.h"

namespace ScoreBoards {
namespace {
const Color kGold{1.f, 0.88f, 0.3f, 1.f};
// The replay's picture, pixels, and the board's width in metres (16:9).
constexpr int kReplayWidth = 384, kReplayHeight = 216;
constexpr float kBoardWidth = 8.f;
}  // namespace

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

DuelMatch* PlaceDuel(const ShotBoard::Objects& board) {
  using namespace PitchLayout;
  auto* duel = GameObject::Create("DuelMatch")->AddComponent<DuelMatch>();
  // High over the calibration view, where the prompts are, readable from the player's spot.
  GameObject* banner = GameObject::Create("DuelBanner");
  banner->transform()->SetPositionAndRotation(
      {0, kGrassY + GazeButtons::kEyeHeight + 0.95f, kPlayerZ - 3.5f}, Quat::Euler(0, 180, 0));
  auto* text = banner->AddComponent<TextMesh>("");
  text->characterSize = 0.2f;
  text->color = kGold;
  duel->banner = text;
  duel->finalTable = board.finalTable;
  duel->noVrTable = board.noVrTable;
  GameObject* canvas = UiParts::Canvas("DuelCanvas");
  GameObject* table = UiParts::Panel("DuelTable", canvas->transform(), {0.5f, 0.5f}, {0, 20},
                                     {460, 230}, {0.05f, 0.08f, 0.15f, 0.85f});
  Text* lines =
      UiParts::Label("DuelTableText", table->transform(), "", {0.5f, 0.5f}, {0, 0}, {440, 210}, 26);
  lines->color = kGold;
  duel->table = table;
  duel->tableText = lines;
  table->SetActive(false);
  return duel;
}

GoalReplay* PlaceReplay(const PlayerRig& rig, Transform* keeper, Transform* angle) {
  using namespace PitchLayout;
  auto* replay = GameObject::Create("GoalReplay")->AddComponent<GoalReplay>();
  for (auto* model : rig.avatar->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(true))
    replay->figures.push_back(model);
  if (keeper)
    for (auto* model : keeper->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
      model->gameObject()->layer = kLiveOnlyLayer;
      replay->figures.push_back(model);
    }
  replay->tvCamera = angle;
  replay->ballDiameter = 2 * Pitch::kBallRadius;
  replay->ballLook = Material::Create();
  replay->ballLook->SetMainTexture(PitchTextures::Football());
  replay->ballLook->emission = 0.3f;

  auto picture = Texture2D::CreateRenderTarget(kReplayWidth, kReplayHeight);
  GameObject* eye = GameObject::Create("ReplayCamera");
  auto* camera = eye->AddComponent<Camera>();
  camera->targetTexture = picture;
  camera->fieldOfView = 45.f;
  // Neither the real models (stand-ins take their place) nor the board itself, nor the gaze's
  // buttons, which are the headset's.
  camera->cullingMask = ~((1 << kAvatarBodyLayer) | (1 << kAvatarHeadLayer) |
                          (1 << kLiveOnlyLayer) | (1 << GazeButtons::kPressableLayer) | (1 << 6));
  replay->replayCamera = camera;

  // High above the stand behind the goal (over the menu button), on the player's right of his
  // view of it (30 degrees off, clear of the tutorial's instruction over the line of sight),
  // turned to him.
  GameObject* board = GameObject::Create("ReplayBoard");
  board->layer = kLiveOnlyLayer;
  board->transform()->SetPositionAndRotation({-13.f, kGrassY + 9.5f, kGoalLineZ - 11.f},
                                             Quat::Euler(0, 180, 0));
  auto* screen = board->AddComponent<MeshRenderer>(PrimitiveType::Quad);
  screen->size = {kBoardWidth, kBoardWidth * kReplayHeight / kReplayWidth, 1.f};
  screen->material()->unlit = true;
  screen->material()->SetMainTexture(picture);
  GameObject* caption = GameObject::Create("ReplayCaption", board->transform());
  caption->layer = kLiveOnlyLayer;
  caption->transform()->SetLocalPosition(
      {0, kBoardWidth * kReplayHeight / kReplayWidth / 2 + 0.4f, 0});
  auto* text = caption->AddComponent<TextMesh>("REPLAY");
  text->characterSize = 0.6f;
  text->color = kGold;
  replay->board = board;
  return replay;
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
