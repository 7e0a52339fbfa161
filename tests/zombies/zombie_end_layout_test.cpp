// The end of a zombie game as the player reads it, in the real main loop headless: nobody
// plays (head-only the game starts at once), the first zombie to arrive ends it, and the end's
// texts ("GAME OVER", the score, the best, the prompt's caption and "Again") and the score
// board over the goal, seen from the eyes looking straight ahead, lie apart from each other
// and inside the part of the picture a lens shows, in the one picture and in each stereo eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_mesh.h"
#include "tests/support/run_in_process.h"
#include "tests/support/scratch_dir.h"
#include "zombies/zombie_mode_score.h"

namespace {

int RunHere(const std::string& line, const std::function<void(Engine&)>& afterFrame) {
  return RunInProcess(line, afterFrame);
}

struct Box {
  std::string name;
  Rect r;
};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The central part of an eye's picture that a phone viewer's lens shows (70 % each way).
Rect LensPart(Vector2 picture) {
  return {0.15f * picture.x, 0.15f * picture.y, 0.7f * picture.x, 0.7f * picture.y};
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The picture rectangle of a block of text laid out in the game's font, from `camera`.
Rect OnScreen(const TextMesh& text, const Camera& camera, Vector2 picture) {
  const Rect box = TextBox(MeasureText(text.text), {0, 0}, text.anchor);
  const Matrix4x4 m = text.transform()->localToWorldMatrix();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float cx : {box.x, box.x + box.width})
    for (float cy : {box.y, box.y + box.height}) {
      const Vector4 w = m * Vector4(cx * text.characterSize, cy * text.characterSize, 0, 1);
      const Vector3 p = camera.WorldToScreenPoint(Vector3(w), static_cast<int>(picture.x),
                                                  static_cast<int>(picture.y));
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The end's texts and the board's, as laid out, from the headset camera turned to look
// straight ahead (its turn put back afterwards).
std::vector<Box> EndTexts(Engine& engine, Vector2 picture) {
  std::vector<Box> boxes;
  Camera* camera = Camera::main();
  if (!camera) return boxes;
  Transform* t = camera->transform();
  const Quaternion turn = t->localRotation();
  t->SetRotation(Quat::Euler(0, 180, 0));  // the player faces -z
  const char* wanted[] = {"GameOverText", "EndScoreText",  "EndBestText",
                          "Caption",      "ButtonCaption", "ZombieScore"};
  for (TextMesh* text : engine.FindObjectsOfType<TextMesh>()) {
    const std::string& name = text->gameObject()->name;
    if (!text->gameObject()->activeInHierarchy() || text->text.empty()) continue;
    if (std::find(std::begin(wanted), std::end(wanted), name) == std::end(wanted)) continue;
    boxes.push_back({name + " \"" + text->text + "\"", OnScreen(*text, *camera, picture)});
  }
  t->SetLocalRotation(turn);
  return boxes;
}

TEST(ZombieEnd, GameOverScoreBestAndAgainLieApartInsideTheView) {
  const std::string d = ScratchDir("zombie_end_layout");
  std::vector<Box> mono, eye;
  bool ended = false;
  const int status = RunHere(
      "--start-scene apocalypseScene --player none --library-load fail:3 --seed 3 --seconds 30 "
      "--log " +
          d + "/l.txt --prefs " + d + "/p.json",
      [&](Engine& engine) {
        ZombieModeScore* score = engine.FindObjectOfType<ZombieModeScore>();
        if (ended || !score || !score->endBoard || !score->endBoard->activeInHierarchy()) return;
        ended = true;
        mono = EndTexts(engine, {1280, 720});
        eye = EndTexts(engine, {640, 720});
      });
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(ended) << "the first zombie ends the game";
  for (const auto& [boxes, picture] :
       {std::pair{mono, Vector2{1280, 720}}, std::pair{eye, Vector2{640, 720}}}) {
    std::vector<std::string> names;
    for (const Box& b : boxes) names.push_back(b.name);
    for (const char* text : {"GameOverText \"GAME OVER\"", "EndScoreText \"Score: 0\"",
                             "EndBestText \"Best: 0\"", "ButtonCaption \"Again\"",
                             "Caption \"Look here to play again\"", "ZombieScore \"Score: 0\""})
      EXPECT_NE(std::find(names.begin(), names.end(), text), names.end()) << text;
    const Rect lens = LensPart(picture);
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(Inside(boxes[i].r, lens))
          << boxes[i].name << " at " << boxes[i].r.x << "," << boxes[i].r.y << " in " << picture.x;
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i].r, boxes[j].r))
            << boxes[i].name << " and " << boxes[j].name << " in " << picture.x;
    }
  }
}

}  // namespace
