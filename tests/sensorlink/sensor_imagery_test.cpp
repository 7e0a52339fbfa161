// The sensor imagery: the colour picture and the silhouette as textures, and the calibration
// view that streams them while a T-pose is held, shows the progress and the connection warning.
#include <gtest/gtest.h>

#include "calibration/t_pose_calibration.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "sensorlink/back_texture_creator.h"
#include "sensorlink/rgb_calibration_visualizer.h"
#include "sensorlink/sensor_disconnect_checker.h"
#include "tests/sensorlink/tracking_view_fixture.h"

namespace {

using Tex = BackTextureCreator::TexturePtr;

// Every cell gets the same fill, so a test can change single cells afterwards and find them again
// in the texture. Cells are addressed as row, then column.
nuitrack::ColorFrame Colour(int rows, int cols, nuitrack::Color3 fill = {10, 20, 30}) {
  nuitrack::ColorFrame f(rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) f.At(r, c) = fill;
  return f;
}

// Records what BackTextureCreator announces, so the tests can check both the textures and how
// often they were sent out. The subscription is keyed by this and its callback writes to the
// members below, so it has to be removed before the fixture goes away.
class Imagery : public TrackingViewTest {
 protected:
  void SetUp() override {
    TrackingViewTest::SetUp();
    BackTextureCreator::newTextureEvent.Subscribe(this, [this](const Tex& t, const Tex& u) {
      ++announced;
      lastTex = t;
      lastUser = u;
    });
  }
  // Undoes SetUp in reverse: first the listener goes, then the texture references held here are
  // dropped, and only then is the base fixture torn down.
  void TearDown() override {
    BackTextureCreator::newTextureEvent.Unsubscribe(this);
    lastTex.reset();
    lastUser.reset();
    TrackingViewTest::TearDown();
  }
  // The flag is set before the first frame runs, and that frame lets the component start before a
  // test delivers anything.
  BackTextureCreator* Creator(bool colorize) {
    GameObject* go = GameObject::Create("BackTexture");
    auto* b = go->AddComponent<BackTextureCreator>();
    b->userColorizeEnable = colorize;
    Frame();
    return b;
  }
  // Queues one set of sensor frames and runs a single engine frame to have it handed out. The
  // argument is taken by value, so a caller may deliver the same set twice.
  void Deliver(ScriptedRuntime::Frames f) {
    runtime->queue.push_back(std::move(f));
    Frame();
  }

  int announced = 0;
  Tex lastTex, lastUser;
};

// Column c of a row lands at width - 1 - c while the row keeps its place. With 4 columns, the cell
// at row 0, column 0 goes to index 3. Index 0 is filled from column 3 of row 0, which still has
// the fill colour. The channels keep their order and alpha becomes 255.
TEST_F(Imagery, TheColourPictureIsMirroredLeftToRight) {
  BackTextureCreator* b = Creator(false);
  ScriptedRuntime::Frames f;
  f.color = Colour(2, 4);
  f.color->At(0, 0) = {0, 0, 255};
  f.color->At(1, 3) = {255, 0, 0};
  Deliver(std::move(f));
  ASSERT_EQ(b->newTexture32.size(), 8u);
  EXPECT_EQ(b->newTexture32[3], (Color32{0, 0, 255, 255}));
  EXPECT_EQ(b->newTexture32[4], (Color32{255, 0, 0, 255}));  // row 1, column 3 -> 4 + 0
  EXPECT_EQ(b->newTexture32[0], (Color32{10, 20, 30, 255}));
  ASSERT_NE(b->GetRGBTexture(), nullptr);
  EXPECT_EQ(b->GetRGBTexture()->width(), 4);
  EXPECT_EQ(b->GetRGBTexture()->height(), 2);
  // GetPixel takes x before y, so (3, 0) is index 3 of the array: the upload keeps the array's
  // layout and does not mirror a second time.
  EXPECT_EQ(b->GetRGBTexture()->GetPixel(3, 0), Colors::blue);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(lastTex, b->GetRGBTexture());
  EXPECT_EQ(lastUser, nullptr);  // no silhouette without userColorizeEnable
}

TEST_F(Imagery, TheTextureIsReusedAndTheWallShowsIt) {
  GameObject* wall = GameObject::Create("Wall");
  auto* wallRenderer = wall->AddComponent<MeshRenderer>(PrimitiveType::Quad);
  GameObject* go = GameObject::Create("BackTexture");
  auto* b = go->AddComponent<BackTextureCreator>();
  b->wall = wall;
  Frame();
  ScriptedRuntime::Frames f;
  f.color = Colour(3, 5);
  Deliver(f);
  const Tex first = b->GetRGBTexture();
  EXPECT_EQ(wallRenderer->material()->mainTexture(), first);
  const uint64_t version = first->version();
  Deliver(f);
  EXPECT_EQ(b->GetRGBTexture(), first);
  EXPECT_EQ(first->version(), version + 1);  // uploaded once more
  ScriptedRuntime::Frames bigger;
  bigger.color = Colour(4, 6);
  // A change of size has to resize both the pixel array and the texture: 4 rows of 6 make 24
  // pixels.
  Deliver(bigger);
  EXPECT_EQ(b->newTexture32.size(), 24u);
  EXPECT_EQ(b->GetRGBTexture()->width(), 6);
  // Each of the three pictures is announced, including the second one, which reused the texture
  // object.
  EXPECT_EQ(announced, 3);
}

TEST_F(Imagery, TheSilhouetteShowsOnlyTheFollowedUserAndTravelsWithTheNextPicture) {
  BackTextureCreator* b = Creator(true);
  ScriptedRuntime::Frames users;
  // The skeletons go first because the silhouette depends on who is followed; the tracker takes
  // the first in the list.
  users.skeleton = SkeletonFrame({2, 3});  // user 2 is followed, 3 stands beside
  Deliver(users);
  ScriptedRuntime::Frames f;
  f.user = nuitrack::UserFrame(1, 4);
  f.user->At(0, 0) = 2;
  f.user->At(0, 1) = 3;
  f.user->At(0, 2) = 2;
  Deliver(f);
  ASSERT_EQ(CurrentUserTracker::CurrentUser(), 2);
  EXPECT_EQ(announced, 0);  // a user frame alone announces nothing
  ASSERT_EQ(b->newTexture.size(), 4u);
  const Color red{1, 0, 0, 1};
  // The row 2, 3, 2 and an unset cell is mirrored to unset, 2, 3, 2. Only the cells of user 2 turn
  // red; user 3 is as clear as the background.
  EXPECT_EQ(b->newTexture, (std::vector<Color>{Colors::clear, red, Colors::clear, red}));
  ScriptedRuntime::Frames picture;
  picture.color = Colour(1, 4);
  Deliver(picture);
  EXPECT_EQ(lastUser, b->GetUserTexture());
  EXPECT_EQ(b->GetUserTexture()->GetPixel(3, 0), red);
}

// User 7 must get the same red as user 2 in the test above, so a large ID may not lead to a
// missing colour. Mirroring two columns moves the cell from column 1 to index 0.
TEST_F(Imagery, AFollowedUserBeyondTheColourTableIsStillDrawn) {
  BackTextureCreator* b = Creator(true);
  ScriptedRuntime::Frames users;
  users.skeleton = SkeletonFrame({7});
  Deliver(users);
  ScriptedRuntime::Frames f;
  f.user = nuitrack::UserFrame(1, 2);
  f.user->At(0, 1) = 7;
  Deliver(f);
  EXPECT_EQ(b->newTexture[0], (Color{1, 0, 0, 1}));
  EXPECT_EQ(b->newTexture[1], Colors::clear);
}

// The calibration view as a scene places it: the checker beside it, the picture group with the
// two renderers, the backdrop, the warning, the progress text and a T-pose calibration.
class CalibrationView : public Imagery {
 protected:
  void SetUp() override {
    Imagery::SetUp();
    ScriptedRuntime::Frames f;
    f.skeleton = SkeletonFrame({1});
    Deliver(f);  // the sensor has been seen
    // Place does not hand this object to the view, yet the view reacts to its events, so it has to
    // exist before the view starts.
    calibration = GameObject::Create("TPoseCalibration")->AddComponent<TPoseCalibration>();
  }
  // Builds the view but runs no frame, so a test can still act before the view starts. The groups
  // and both renderers begin switched off; whatever is seen on later was switched on by the view.
  RGBCalibrationVisualizer* Place(bool needController = false) {
    GameObject* go = GameObject::Create("CalibrationView");
    checker = go->AddComponent<SensorDisconnectChecker>();
    view = go->AddComponent<RGBCalibrationVisualizer>();
    GameObject* stack = GameObject::Create("Stack", go->transform());
    view->BackGround = GameObject::Create("BackGround", stack->transform());
    view->VisualiserItems = GameObject::Create("VisualiserItems", stack->transform());
    view->ConnectionLostItems = GameObject::Create("ConnectionLost", stack->transform());
    view->sprt = GameObject::Create("Picture", view->VisualiserItems->transform())
                     ->AddComponent<MeshRenderer>(PrimitiveType::Quad);
    view->sprtColor = GameObject::Create("Silhouette", view->VisualiserItems->transform())
                          ->AddComponent<MeshRenderer>(PrimitiveType::Quad);
    view->progressText =
        GameObject::Create("Progress", stack->transform())->AddComponent<TextMesh>();
    view->needController = needController;
    view->controllerCalibrationUI = GameObject::Create("ControllerCalibration");
    view->controllerCalibrationUI->SetActive(false);
    for (GameObject* g :
         {view->BackGround.get(), view->VisualiserItems.get(), view->ConnectionLostItems.get()})
      g->SetActive(false);
    view->sprt->SetEnabled(false);
    view->sprtColor->SetEnabled(false);
    return view;
  }
  // Frames of 1/60 s for that long.
  void Run(double seconds) { Frame(static_cast<int>(seconds * 60 + 0.5)); }
  // The order is backdrop, picture group, warning. activeSelf reads each object's own flag,
  // whatever its parents are set to.
  std::vector<bool> Shown() const {
    return {view->BackGround->activeSelf(), view->VisualiserItems->activeSelf(),
            view->ConnectionLostItems->activeSelf()};
  }

  TPoseCalibration* calibration = nullptr;
  SensorDisconnectChecker* checker = nullptr;
  RGBCalibrationVisualizer* view = nullptr;
};

TEST_F(CalibrationView, StreamsATenthOfASecondAfterItsStart) {
  // With the depth module closed beforehand, depthModuleOn can only be true below because the
  // view's start opened it again.
  manager->DepthModuleClose();
  Place();
  Frame();
  EXPECT_FALSE(view->streamingEnabled);
  EXPECT_EQ(Logged("startStream"), 0);
  // 0.12 s is 7.2 frames, rounded to 7. With the frame above that makes 8 frames, about 0.133 s,
  // just past the delay.
  Run(0.12);
  EXPECT_TRUE(view->streamingEnabled);
  EXPECT_EQ(Logged("startStream"), 1);
  EXPECT_TRUE(manager->depthModuleOn && manager->colorModuleOn && manager->userTrackerModuleOn);
  EXPECT_EQ(NuitrackManager::ColorSensor()->OnUpdateEvent.Count(), 1);
  EXPECT_TRUE(view->sprt->enabled() && view->sprtColor->enabled());
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(view->progressText->text, "CALIBRATION\n0%");
}

TEST_F(CalibrationView, ShowsTheProgressAndTheTexturesAndClosesAtSuccess) {
  Place();
  Run(0.2);
  calibration->onProgress.Raise(0.456f);
  // 45.6 percent is shown as 46: the value is rounded to the nearest whole number, not cut off.
  EXPECT_EQ(view->progressText->text, "CALIBRATION\n46%");
  GameObject::Create("BackTexture")->AddComponent<BackTextureCreator>();
  // Lets the texture creator start first, so that it is listening when the picture arrives.
  Frame();
  ScriptedRuntime::Frames f;
  f.color = Colour(2, 2);
  Deliver(f);
  ASSERT_NE(lastTex, nullptr);
  EXPECT_EQ(view->sprt->material()->mainTexture(), lastTex);
  // Only a colour picture was delivered, so there is no silhouette texture to show.
  EXPECT_EQ(view->sprtColor->material()->mainTexture(), nullptr);
  calibration->onSuccess.Raise(Quat::identity);
  EXPECT_FALSE(view->streamingEnabled);
  EXPECT_FALSE(manager->depthModuleOn || manager->colorModuleOn || manager->userTrackerModuleOn);
  EXPECT_EQ(NuitrackManager::ColorFrame(), nullptr);
  EXPECT_FALSE(view->sprt->enabled() || view->sprtColor->enabled());
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  // No frame runs between this event and the checks: a restart streams at once, without the delay
  // of the view's first start.
  calibration->onStart.Raise();  // a new calibration streams again
  EXPECT_TRUE(view->streamingEnabled);
  EXPECT_TRUE(manager->colorModuleOn);
}

// The warning takes the place of the picture group but keeps the backdrop. On reconnection the
// view must return to the state it was in: pictures while streaming, nothing while idle. The
// events are raised directly, so the checks do not depend on the checker's timing.
TEST_F(CalibrationView, TheConnectionWarningOverlaysEitherState) {
  Place();
  Run(0.2);
  SensorDisconnectChecker::SensorConnectionTimeOut.Raise();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
  SensorDisconnectChecker::SensorReconnected.Raise();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
  calibration->onSuccess.Raise(Quat::identity);
  SensorDisconnectChecker::SensorConnectionTimeOut.Raise();  // idle: backdrop and warning only
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
  SensorDisconnectChecker::SensorReconnected.Raise();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

// Brackets the time-out of 1.5 s: 84 frames (1.4 s) stay below it, and 12 more (1.6 s in all) pass
// it. One skeleton frame is then enough to bring the pictures back, as streaming was not ended.
TEST_F(CalibrationView, SkeletonFramesStoppingShowTheWarningAfterTheTimeOut) {
  Place();
  Run(1.4);
  EXPECT_FALSE(view->ConnectionLostItems->activeSelf());
  Run(0.2);
  EXPECT_TRUE(view->ConnectionLostItems->activeSelf());
  ScriptedRuntime::Frames f;
  f.skeleton = SkeletonFrame({1});
  Deliver(f);
  EXPECT_FALSE(view->ConnectionLostItems->activeSelf());
  EXPECT_TRUE(view->VisualiserItems->activeSelf());
}

TEST_F(CalibrationView, TheFollowUpScreenComesOnceAfterTheFirstSuccess) {
  Place(true);
  Run(0.2);
  calibration->onSuccess.Raise(Quat::identity);
  EXPECT_TRUE(view->controllerCalibrationUI->activeSelf());
  // Hidden by hand, so that a second opening would be noticed after the next success.
  view->controllerCalibrationUI->SetActive(false);
  calibration->onStart.Raise();
  calibration->onSuccess.Raise(Quat::identity);
  EXPECT_FALSE(view->controllerCalibrationUI->activeSelf());
}

TEST_F(CalibrationView, DestructionWhileStreamingSwitchesTheImagesOffAndStopsListening) {
  Place();
  Run(0.2);
  ASSERT_TRUE(manager->colorModuleOn);
  DestroyImmediate(view->gameObject());
  EXPECT_FALSE(manager->colorModuleOn);
  // The calibration sits on its own object and outlives the view, and SensorReconnected belongs to
  // the class, so a listener left on either could be called after the view is gone.
  EXPECT_EQ(calibration->onStart.Count(), 0);
  EXPECT_EQ(SensorDisconnectChecker::SensorReconnected.Count(), 0);
}

// A scene entered straight away: the view and its disconnect checker start before the sensor
// has sent anything. The checker watches all along; the view comes up with the first skeleton
// frame, then shows the warning when frames stop.
TEST_F(Imagery, AViewStartedBeforeAnySkeletonFrameComesUpWithTheFirst) {
  // Built here rather than with the CalibrationView fixture, whose SetUp already delivers a
  // skeleton frame. The renderers and the progress text stay unset, so the view has to come up
  // without them.
  GameObject* go = GameObject::Create("CalibrationView");
  auto* checker = go->AddComponent<SensorDisconnectChecker>();
  auto* view = go->AddComponent<RGBCalibrationVisualizer>();
  view->BackGround = GameObject::Create("BackGround", go->transform());
  view->VisualiserItems = GameObject::Create("VisualiserItems", go->transform());
  view->ConnectionLostItems = GameObject::Create("ConnectionLost", go->transform());
  for (GameObject* g :
       {view->BackGround.get(), view->VisualiserItems.get(), view->ConnectionLostItems.get()})
    g->SetActive(false);
  Frame(30);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(Logged("startStream"), 0);
  // Count gives the number of listeners: the view has not subscribed yet, so a time-out raised in
  // this phase would not reach it.
  EXPECT_EQ(SensorDisconnectChecker::SensorConnectionTimeOut.Count(), 0);
  EXPECT_NEAR(checker->currentTime, 0.5f, 0.02f);  // counting since the start
  ScriptedRuntime::Frames f;
  f.skeleton = SkeletonFrame({1});
  Deliver(f);
  EXPECT_LT(checker->currentTime, 0.02f);  // cleared in the pump, one frame counted since
  // Five frames after the delivery are about 0.083 s, still short of the delay; the two that
  // follow bring it to about 0.117 s.
  Frame(5);
  EXPECT_EQ(Logged("startStream"), 0);  // a tenth of a second after the first frame
  Frame(2);
  EXPECT_EQ(Logged("startStream"), 1);
  EXPECT_TRUE(view->streamingEnabled);
  EXPECT_TRUE(view->VisualiserItems->activeSelf());
  // Together with the 7 frames above this makes 102 frames, or 1.7 s, since the only skeleton
  // frame.
  Frame(95);  // frames have stopped for more than 1.5 s
  EXPECT_TRUE(view->ConnectionLostItems->activeSelf());
  EXPECT_FALSE(view->VisualiserItems->activeSelf());
}

}  // namespace
