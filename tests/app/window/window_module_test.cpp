// The pictures module headless: GL only when a screenshot is due, the stereo view, the
// developer views.
#include "app/window/window_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/window/developer_camera.h"
#include "app/window/picture_maker.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_target.h"
#include "tests/support/scratch_dir.h"

namespace {
// A camera looking along +Z at a small red box, on a plain blue background.
void BuildBoxScene() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.f, 0.f, 1.f, 1.f};
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetPosition({0.f, 0.f, 6.f});
  auto* r = box->AddComponent<MeshRenderer>(PrimitiveType::Box);
  r->sharedMaterial()->SetColor(Colors::red);
  // Unlit, so that no light changes the red: the tests below compare pixels with exactly 255, 0,
  // 0.
  r->sharedMaterial()->unlit = true;
}

// Tests change the options first and then call Start, because Setup is handed them there. TearDown
// shuts the module down even after a test that has done so itself, so Shutdown has to stand a
// second call.
class WindowModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene("box", BuildBoxScene);
    options.headless = true;
  }
  void TearDown() override { module.Shutdown(engine); }
  void Start() {
    module.Setup(engine, options);
    engine.LoadSceneNow("box");
  }
  // The argument is a point on the engine's clock, not a duration, so successive calls carry on
  // from each other: Run(0.85) stops at 0.9 and Run(1.05) then goes on to 1.1. The small tolerance
  // keeps rounding in the summed 0.1 steps from adding a frame.
  void Run(double seconds) {
    while (engine.time().unscaledTime < seconds - 1e-9) {
      module.BeforeFrame(engine);
      engine.Frame(0.1);
      module.AfterFrame(engine);
    }
  }
  Engine engine;
  Options options;
  WindowModule module;
};

TEST_F(WindowModuleTest, HeadlessRunWithoutScreenshotsNeverStartsGl) {
  Start();
  Run(3.0);
  // Finish is where a picture due at the end would be taken, so it too must leave GL alone when
  // none was asked for.
  module.Finish(engine);
  EXPECT_FALSE(module.windowed());
  EXPECT_FALSE(module.picturesStarted());
}

TEST_F(WindowModuleTest, TimedScreenshotIsWrittenWhenItsTimeComesAndTheOtherAtTheEnd) {
  std::string d = ScratchDir("timed");
  // A time of -1 stands for the end of the run, which here means the call to Finish, not the last
  // frame.
  options.screenshots = {{d + "/at1.png", 1.0}, {d + "/end.png", -1}};
  Start();
  Run(0.85);  // frames up to 0.9 s
  EXPECT_FALSE(std::filesystem::exists(d + "/at1.png"));
  EXPECT_FALSE(module.picturesStarted());
  Run(1.05);
  EXPECT_TRUE(std::filesystem::exists(d + "/at1.png"));
  EXPECT_FALSE(std::filesystem::exists(d + "/end.png"));
  Run(2.0);
  module.Finish(engine);
  EXPECT_TRUE(std::filesystem::exists(d + "/end.png"));
}

TEST_F(WindowModuleTest, UnwritableScreenshotFailsTheRun) {
  options.screenshots = {{"/nonexistent-folder/x.png", 0.2}};
  Start();
  // The error leaves the frame loop as an exception, so whoever drives the frames has to let it
  // through or handle it.
  EXPECT_THROW(Run(0.5), std::runtime_error);
}

TEST_F(WindowModuleTest, HeadlessSoundGoesToTheRecorder) {
  Start();
  EXPECT_EQ(&Audio::output(), &module.recorder());
  module.Shutdown(engine);
  // The recorder belongs to the module, so the global output must stop pointing at it before the
  // module is destroyed.
  EXPECT_NE(&Audio::output(), &module.recorder());
}

TEST_F(WindowModuleTest, StereoViewShowsTheSceneInEachHalf) {
  Start();
  PictureMaker pictures;
  const int w = 320, h = 120;
  auto mono = pictures.Capture(w, h, false);
  EXPECT_EQ(PixelAt(mono, w, w / 2, h / 2), (Color32{255, 0, 0, 255}));
  auto stereo = pictures.Capture(w, h, true);
  EXPECT_EQ(PixelAt(stereo, w, w / 4, h / 2), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(stereo, w, 3 * w / 4, h / 2), (Color32{255, 0, 0, 255}));
  // Each eye's half is 160 wide, with its centre at x = 80 or 240. At x = 160 the single view
  // shows the box, so blue here tells two views side by side from one wide view.
  EXPECT_EQ(PixelAt(stereo, w, w / 2, h / 2), (Color32{0, 0, 255, 255})) << "between the eyes";
}

TEST_F(WindowModuleTest, ThirdPersonViewLooksFromBehindTheGameCamera) {
  options.camera = "third-person";
  Start();
  Camera* game = GameObject::Find("Main Camera")->GetComponent<Camera>();
  // While a developer view exists it takes the place of the game's camera as the main one, though
  // the game's camera stays in the scene.
  Camera* view = Camera::main();
  ASSERT_NE(view, game);
  ASSERT_NE(view, nullptr);
  Run(0.2);  // placed before each picture
  Vector3 p = view->transform()->position();
  // The game camera stands at the origin and looks along +z, so behind it is negative z.
  EXPECT_LT(p.z, -1.f) << "behind";
  EXPECT_GT(p.y, 0.5f) << "above";
  EXPECT_GT(view->transform()->forward().z, 0.5f) << "looking the same way";
  // The game's own camera switches still work underneath.
  module.Shutdown(engine);
  EXPECT_EQ(Camera::main(), game);
}

// A player standing under the game camera, from the head down to the ball at his feet, is in
// the third-person picture; the free view starts from the same place.
TEST(DeveloperCameraViews, ThirdPersonAndFreeFrameTheWholeBodyAndTheBall) {
  for (const char* word : {"third-person", "free"}) {
    Engine engine;
    DeveloperCamera* dev = DeveloperCamera::Create(word);
    GameObject* eye = GameObject::Create("Eye");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    // Turned by 180 degrees, the eye looks along -z. The ball 0.4 ahead of the feet is then at z =
    // 1.6, and a view from behind has to be at a larger z than the eye's 2.
    eye->transform()->SetPositionAndRotation({1.f, 1.65f, 2.f}, Quat::Euler(0, 180, 0));
    dev->Place(0.f);
    const Camera* view = dev->GetComponent<Camera>();
    const Vector3 ahead = eye->transform()->forward();
    const Vector3 head = eye->transform()->position() + Vec3::up * 0.15f;
    const Vector3 feet{1.f, 0.f, 2.f};
    for (Vector3 p : {head, feet, feet + ahead * 0.4f}) {
      Vector3 s = view->WorldToScreenPoint(p, 1280, 720);
      // Depth is checked as well, because a point behind the camera can still project to
      // coordinates inside the picture.
      EXPECT_GT(s.z, 0.f) << word;
      EXPECT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720)
          << word << ": " << p.x << "," << p.y << "," << p.z << " at " << s.x << "," << s.y;
    }
    EXPECT_GT(view->transform()->position().y, 1.65f) << word << ": above";
    EXPECT_GT(view->transform()->position().z, 2.f + 1.f) << word << ": behind";
  }
}

TEST(DeveloperCameraWords, OnlyDeveloperViewsCreateACamera) {
  Engine engine;
  EXPECT_EQ(DeveloperCamera::Create(""), nullptr);
  EXPECT_EQ(DeveloperCamera::Create("headset"), nullptr);
  DeveloperCamera* free = DeveloperCamera::Create("free");
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->view, DeveloperCamera::View::Free);
  EXPECT_EQ(Camera::main(), free->GetComponent<Camera>());
  EXPECT_TRUE(free->gameObject()->keptAcrossLoads());
  // The developer view is reachable through a static of Camera, so destroying its object has to
  // clear that too, or a later caller would get a dead camera.
  DestroyImmediate(free->gameObject());
  EXPECT_EQ(Camera::developerView(), nullptr);
}
}  // namespace

// Being minimised pauses whatever the other flags say; losing the focus pauses only when running
// in the background is off. So an unfocused window with background on keeps running, but stops
// once it is minimised.
TEST(WindowPause, MinimisedOrUnfocusedPausesUnlessRunningInBackground) {
  const struct {
    bool focused, minimised, background, paused;
  } rows[] = {{true, false, false, false}, {false, false, false, true}, {false, false, true, false},
              {true, true, false, true},   {true, true, true, true},    {false, true, true, true}};
  for (const auto& r : rows)
    EXPECT_EQ(WindowModule::ShouldPause(r.focused, r.minimised, r.background), r.paused)
        << r.focused << r.minimised << r.background;
}
