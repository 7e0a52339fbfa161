// What a headset player reads, laid out as the painter lays it out, in the real main loop
// headless with the bot: every text on the screen stays in the part of each eye's picture a
// lens shows (or is wholly out of the picture, as the final table once it slides away), the
// developer's figures only with --debug-overlay, and the shot board's lit lamps brighter than
// its dark ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "app/window/picture_maker.h"
#include "app/window/view_painter.h"
#include "ball/score_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_tree.h"
#include "scenes/gaze_buttons.h"
#include "tests/support/run_in_process.h"
#include "tests/support/scratch_dir.h"

namespace {

int RunHere(const std::string& line, const std::function<void(Engine&)>& afterFrame) {
  return RunInProcess(line, afterFrame);
}

bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float kSlack = 0.5f;  // pixels
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Outside(const Rect& r, Vector2 picture) {
  return r.x >= picture.x || r.y >= picture.y || r.x + r.width <= 0 || r.y + r.height <= 0;
}

// Every shown text of one stereo eye: where it is laid out against the lens's part of the eye.
struct LensWatch {
  const Vector2 eye{640, 720};
  std::set<std::string> seen, strays;
  std::string firstStray;

  void Look() {
    const UiView view{eye, SeenThroughLens()};
    if (!view.throughLens) return;
    const Rect lens = Canvas::LensArea(eye);
    for (const UiNode& n : CollectUi(view)) {
      const Text* t = n.object->GetComponent<Text>();
      if (!t || !t->enabled() || t->text.empty()) continue;
      const Rect r = n.PictureRect();
      seen.insert(n.object->name);
      if (Inside(r, lens) || Outside(r, eye)) continue;
      if (strays.insert(n.object->name).second && firstStray.empty())
        firstStray = n.object->name + " \"" + t->text + "\" at " + std::to_string(r.x) + "," +
                     std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height) + " in " + SceneManager::activeSceneName();
    }
  }
};

std::string Joined(const std::set<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

// The whole launch and an arcade round to its final table, the tutorial, and zombie mode, in
// the stereo view: the score, the tally, the lamps' caption, the final table, the tutorial's
// reminder and the menu's texts are all seen, none where a lens cuts the picture.
TEST(HudLayout, EveryScreenTextStaysInTheLensPartOfEachEye) {
  const std::string dir = ScratchDir("hud_lens");
  const char* runs[] = {"--seed 11 --stereo",
                        "--seed 5 --stereo --player bot:tutorial --seconds 90",
                        "--seed 3 --stereo --player bot:zombie --seconds 40"};
  LensWatch watch;
  int frame = 0;
  int i = 0;
  for (const char* run : runs) {
    const std::string files =
        " --prefs " + dir + "/p" + std::to_string(i) + ".json --log " + dir + "/l.txt";
    ++i;
    ASSERT_EQ(RunHere(run + files,
                      [&](Engine&) {
                        if (++frame % 15 == 0) watch.Look();
                      }),
              0)
        << run;
  }
  EXPECT_TRUE(watch.strays.empty()) << Joined(watch.strays) << "; first: " << watch.firstStray;
  for (const char* name : {"ScoreText", "ShotsCaption", "FinalTableGoals", "SpeedHeading"})
    EXPECT_TRUE(watch.seen.count(name)) << name << " never shown; seen: " << Joined(watch.seen);
  EXPECT_FALSE(watch.seen.count("FPSMeter")) << "the frame rate is the debug overlay's";
}

// The statistics line and the frame-rate meter are written all along, shown only with
// --debug-overlay.
TEST(HudLayout, TheDeveloperFiguresShowOnlyWithTheDebugOverlay) {
  const std::string dir = ScratchDir("hud_debug");
  for (bool overlay : {false, true}) {
    std::string fps, stats;
    bool fpsShown = false, statsShown = false;
    auto look = [&](Engine&) {
      if (GameObject* go = GameObject::Find("FPSMeter")) {
        const Text* t = go->GetComponent<Text>();
        fps = t->text;
        fpsShown = t->enabled();
      }
      if (GameObject* go = GameObject::Find("NetDebugText")) {
        const Text* t = go->GetComponent<Text>();
        stats = t->text;
        statsShown = t->enabled();
      }
    };
    ASSERT_EQ(RunHere(std::string("--seed 3 --start-scene freeScene --player bot --seconds 3") +
                          (overlay ? " --debug-overlay" : "") + " --prefs " + dir + "/p.json",
                      look),
              0);
    EXPECT_FALSE(fps.empty()) << "the rate is measured either way";
    EXPECT_NE(stats.find("FPS: "), std::string::npos) << stats;
    EXPECT_EQ(fpsShown, overlay);
    EXPECT_EQ(statsShown, overlay);
  }
}

// The arcade's lamps in a picture of the headset view: a lamp lit for a goal or a miss is
// brighter than a dark one, on the shot board and on the final table.
TEST(HudLayout, LitLampsAreBrighterThanDarkOnes) {
  const std::string dir = ScratchDir("hud_lamps");
  const int w = 1280, h = 720;
  float dark = -1, goal = -1, miss = -1, tableLit = -1;
  bool taken = false;
  PictureMaker pictures;
  auto brightness = [&](const std::vector<uint8_t>& rgba, GameObject* go) {
    for (const UiNode& n : CollectUi(UiView{{float(w), float(h)}, SeenThroughLens()})) {
      if (n.object != go) continue;
      const Rect r = n.PictureRect();
      const int x = static_cast<int>(r.center().x), y = h - 1 - static_cast<int>(r.center().y);
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      return (p[0] + p[1] + p[2]) / 3.f;
    }
    return -1.f;
  };
  auto look = [&](Engine&) {
    ScoreManager* board = FindObjectOfType<ScoreManager>();
    if (taken || !board || Time::frameCount() < 5) return;
    taken = true;
    board->Point(true);
    board->Point(false);
    board->UpdateScore();
    GameObject* table = board->lines[0]->transform()->parent()->gameObject();
    table->SetActive(true);
    const std::vector<uint8_t> rgba = pictures.Capture(w, h, false);
    goal = brightness(rgba, board->lightBlubs[0]->gameObject());
    miss = brightness(rgba, board->lightBlubs[1]->gameObject());
    dark = brightness(rgba, board->lightBlubs[2]->gameObject());
    tableLit = brightness(rgba, board->lines[0]->transform()->GetChild(0)->gameObject());
  };
  ASSERT_EQ(RunHere("--seed 3 --start-scene arcadeScene --player none --seconds 0.5 --prefs " +
                        dir + "/p.json",
                    look),
            0);
  ASSERT_TRUE(taken);
  ASSERT_GT(dark, 0.f);
  EXPECT_GT(goal, dark + 40) << "a goal's lamp";
  EXPECT_GT(miss, dark + 20) << "a miss's lamp";
  EXPECT_GT(tableLit, dark + 40) << "the final table's lamp";
}

// Where a 3D text lies in a picture of the camera's (picture pixels, y up), as the renderer
// lays it out; false when it is not drawn or not wholly in front of the camera.
bool PictureBox(const TextMesh& t, const Camera& cam, Vector2 picture, Rect& out) {
  if (!t.isActiveAndEnabled() || t.text.empty() || !cam.Draws(t.gameObject()->layer)) return false;
  const Vector2 size = MeasureText(t.text);
  float unit = t.characterSize;
  if (t.maxWidth > 0 && size.x * unit > t.maxWidth) unit = t.maxWidth / size.x;
  const Rect local = TextBox(size, {0, 0}, t.anchor);
  const Matrix4x4 m = t.transform()->localToWorldMatrix();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vector2 c : {Vector2{local.x, local.y}, Vector2{local.x + local.width, local.y},
                    Vector2{local.x, local.y + local.height},
                    Vector2{local.x + local.width, local.y + local.height}}) {
    const Vector3 world = Vector3(m * Vector4(c.x * unit, c.y * unit, 0.f, 1.f));
    const Vector3 p =
        cam.WorldToScreenPoint(world, static_cast<int>(picture.x), static_cast<int>(picture.y));
    if (p.z <= cam.nearClipPlane) return false;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, picture.y - p.y), y1 = std::max(y1, picture.y - p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return x1 > 0 && y1 > 0 && x0 < picture.x && y0 < picture.y;
}

float Overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.f;
}

}  // namespace

// The guided tutorial followed by the bot, with and without the sensor, in the headset's view:
// the boxes of the texts on the screen and of the 3D texts in view, as they are laid out, never
// cover each other (the score and the free-play tally are hidden while it runs, the exercise's
// reminder stands low in the view, "CALIBRATED" under the line of sight).
TEST(HudLayout, TheTutorialsTextsNeverCoverEachOther) {
  const std::string dir = ScratchDir("hud_tutorial");
  const Vector2 picture{1280, 720};
  std::string first;
  int looks = 0, covered = 0;
  std::set<std::string> seen, pairs, reminded;
  auto look = [&](Engine&) {
    if (SceneManager::activeSceneName() != "freeScene" || Time::frameCount() % 10) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    ++looks;
    if (GameObject* r = GameObject::Find("TutorialReminder"))
      if (const Text* t = r->GetComponent<Text>(); t && !t->text.empty()) reminded.insert(t->text);
    struct Box {
      std::string name;
      Rect rect;
    };
    std::vector<Box> boxes;
    for (const UiTextBox& b : LayOutUiTexts({0, 0, 1280, 720}, SeenThroughLens()))
      boxes.push_back({b.text->gameObject()->name, b.rect});
    for (TextMesh* t : FindObjectsOfType<TextMesh>()) {
      // The kick's speed flies with the ball for a moment, wherever it goes.
      if (t->gameObject()->name == "KickSpeedReadout") continue;
      Rect r;
      if (PictureBox(*t, *cam, picture, r)) boxes.push_back({t->gameObject()->name, r});
    }
    for (const Box& b : boxes) seen.insert(b.name);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Rect &a = boxes[i].rect, &b = boxes[j].rect;
        const float smaller = std::min(a.width * a.height, b.width * b.height);
        // (A box is the rectangle round a text's corners: one seen at a slant takes in more than
        // its letters, so a quarter of the smaller box may be shared.)
        if (Overlap(a, b) <= 0.25f * smaller) continue;
        ++covered;
        const std::string pair = boxes[i].name + " and " + boxes[j].name;
        if (pairs.insert(pair).second)
          first += pair + " at " + std::to_string(Time::time()) + " (" + std::to_string(a.y) + "+" +
                   std::to_string(a.height) + ", " + std::to_string(b.y) + "+" +
                   std::to_string(b.height) + "); ";
      }
  };
  for (const char* run : {"--seed 5 --player bot:tutorial --seconds 140",
                          "--seed 5 --player bot:tutorial --library-load fail:3 --seconds 90"}) {
    ASSERT_EQ(
        RunHere(std::string(run) + " --prefs " + dir + "/p.json --log " + dir + "/l.txt", look), 0);
    std::remove((dir + "/p.json").c_str());
  }
  EXPECT_GT(looks, 500);
  EXPECT_EQ(covered, 0) << first;
  for (const char* name : {"TutorialText", "TutorialReminder", "TutorialNextButtonCaption"})
    EXPECT_TRUE(seen.count(name)) << name << " never in view; seen: " << Joined(seen);
  EXPECT_FALSE(seen.count("ScoreText")) << "hidden while the tutorial runs";
  // The exercises stay in view once their instruction is cleared.
  for (const char* exercise : {"A MASHINE WILL PASS YOU THE BALL MAKE A HEADED GOAL",
                               "NOW HIT THE TARGET", "SCORE A GOAL WHEN THERE IS A GOALKEEPER"})
    EXPECT_TRUE(reminded.count(exercise)) << exercise << "; reminded: " << Joined(reminded);
  EXPECT_FALSE(seen.count("ShotTally"));
}

// A scene in one eye of the stereo view: every gaze button ahead of the player lies wholly in
// the eye's picture. In the menu those are the modes, the keeper's skill and the ball speed (all
// but the turn-around button behind him) at the start; in play the button back to the menu,
// once the player stands calibrated where he kicks from, looking ahead.
TEST(HudLayout, TheGazeButtonsAheadAreWholeInEachEye) {
  struct Case {
    const char* scene;
    const char* only;  // the one button to look at, or every one ahead
    int least;
  };
  // Calibrated, then a step towards the ball and to the left, as the bot stands to kick.
  const std::string stand = "0 stand\n0.5 tpose 3\n4 stand\n4.2 step 0.1 -0.25\n";
  for (const Case& c :
       {Case{"changeModeScene", nullptr, 8}, Case{"freeScene", "BackButton", 1},
        Case{"arcadeScene", "BackButton", 1}, Case{"apocalypseScene", "BackButton", 1}}) {
    SCOPED_TRACE(c.scene);
    const std::string dir = ScratchDir(std::string("hud_buttons_") + c.scene);
    int buttons = 0;
    std::string clipped;
    bool looked = false;
    const bool play = c.only != nullptr;
    std::ofstream(dir + "/s.txt") << stand;
    auto look = [&](Engine&) {
      if (looked || Time::frameCount() < (play ? 330 : 10)) return;
      looked = true;
      Camera* cam = Camera::main();
      ASSERT_NE(cam, nullptr);
      for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        GameObject* go = r->gameObject();
        if (go->layer != GazeButtons::kPressableLayer || go->name == "GetAroundButton") continue;
        if (c.only && go->name != c.only) continue;
        ++buttons;
        const Matrix4x4 m = go->transform()->localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
          const Vector3 local{(corner & 1 ? 0.5f : -0.5f) * r->size.x,
                              (corner & 2 ? 0.5f : -0.5f) * r->size.y,
                              (corner & 4 ? 0.5f : -0.5f) * r->size.z};
          const Vector3 p = cam->WorldToScreenPoint(Vector3(m * Vector4(local, 1.f)), 640, 720);
          if (p.z <= 0 || p.x < 0 || p.x > 640 || p.y < 0 || p.y > 720) {
            clipped += go->name + " ";
            break;
          }
        }
      }
    };
    const std::string who = play ? "script:" + dir + "/s.txt --seconds 6" : "none --seconds 0.5";
    ASSERT_EQ(RunHere(std::string("--start-scene ") + c.scene + " --player " + who +
                          " --stereo --prefs " + dir + "/p.json",
                      look),
              0);
    EXPECT_GE(buttons, c.least);
    EXPECT_EQ(clipped, "");
  }
}
