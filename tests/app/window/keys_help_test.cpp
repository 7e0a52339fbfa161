// The help overlay of the desktop keys: hidden until F1, kept across scene loads, drawn over
// the view (and so in pictures) only while shown, small enough for one eye of the stereo view.
#include "app/window/keys_help.h"

#include <gtest/gtest.h>

#include "app/window/picture_maker.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen_target.h"
#include "platform/ui/rect_transform.h"

namespace {
void BuildSky() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = {0.4f, 0.6f, 1.f, 1.f};
}

class KeysHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    engine.RegisterScene("sky", BuildSky);
    engine.LoadSceneNow("sky");
    help = KeysHelp::Create();
    engine.Frame(0.02);
  }
  void TearDown() override { Input::Reset(); }
  void PressF1() {
    InputFeed::SetKey(KeyCode::F1, true);
    engine.Frame(0.02);
    InputFeed::SetKey(KeyCode::F1, false);
    engine.Frame(0.02);
  }
  Engine engine;
  KeysHelp* help = nullptr;
};

TEST_F(KeysHelpTest, F1ShowsAndHidesItAndItOutlivesSceneLoads) {
  EXPECT_FALSE(help->shown());
  PressF1();
  EXPECT_TRUE(help->shown());
  engine.LoadSceneNow("sky");
  engine.Frame(0.02);
  ASSERT_EQ(FindObjectOfType<KeysHelp>(), help);
  EXPECT_TRUE(help->shown());
  PressF1();
  EXPECT_FALSE(help->shown());
}

TEST_F(KeysHelpTest, PicturesShowItOnlyWhileShown) {
  PictureMaker pictures;
  const int w = 1280, h = 720;
  const Color32 sky = PixelAt(pictures.Capture(w, h, false), w, w / 2, h / 2);
  EXPECT_GT(sky.b, 200);
  help->Show(true);
  const auto shown = pictures.Capture(w, h, true);
  for (int x : {w / 4, 3 * w / 4}) {  // over each eye's view
    const Color32 c = PixelAt(shown, w, x, h / 2 + 60);
    EXPECT_LT(c.r + c.g + c.b, 150) << "the dark panel at " << x;
  }
  help->Show(false);
  EXPECT_EQ(PixelAt(pictures.Capture(w, h, false), w, w / 2, h / 2), sky);
}

// One eye of the stereo view is 640 x 720 canvas pixels; the panel leaves a margin.
TEST_F(KeysHelpTest, PanelFitsOneEyeOfTheStereoView) {
  help->Show(true);
  GameObject* panel = GameObject::Find("KeysHelpPanel");
  ASSERT_NE(panel, nullptr);
  const Vector2 size = panel->GetComponent<RectTransform>()->sizeDelta;
  EXPECT_LE(size.x, 620.f);
  EXPECT_LE(size.y, 700.f);
  EXPECT_GT(size.y, 20.f * KeysHelp::kFontSize) << "a line for every key";
}
}  // namespace
