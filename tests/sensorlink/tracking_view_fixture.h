// The tracking views' tests: a running sensor manager (frames from the ScriptedRuntime queue),
// the followed-user tracker, and the calibration's class state reset around each test.
#pragma once

#include "calibration/t_pose_calibration.h"
#include "tests/sensorlink/manager_fixture.h"

class TrackingViewTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    TPoseCalibration::ResetClassState();
    Android("ok");
    manager = Running();
    GameObject::Create("CurrentUserTracker")->AddComponent<CurrentUserTracker>();
  }
  void TearDown() override {
    TPoseCalibration::ResetClassState();
    ManagerTest::TearDown();
  }

  NuitrackManager* manager = nullptr;
};
