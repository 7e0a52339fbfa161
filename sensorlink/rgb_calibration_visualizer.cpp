/*
 * Shows the sensor's picture while a calibration runs and swaps it for a connection-lost panel
 * when the sensor drops out. A coroutine waits for the first skeleton frame, subscribes to the
 * texture, connection and calibration events and opens the stream; after that those events drive
 * the view. Opening sets streamingEnabled and closing clears it, and the reconnect handler, the
 * failure handler and teardown read it to decide what to show or switch off.
 */
#include "sensorlink/rgb_calibration_visualizer.h"

#include <cmath>
#include <string>

#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/sensor_disconnect_checker.h"

namespace {
// Scene references may be left unset; a null object is skipped.
void SetActive(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void RGBCalibrationVisualizer::Start() {
  calibration = FindObjectOfType<TPoseCalibration>();
  StartCoroutine(StartWhenSensorSeen());
}

// A scene entered straight away starts in the frame that makes the sensor manager: the view
// comes up with the first skeleton frame, and never where no sensor answers.
Routine RGBCalibrationVisualizer::StartWhenSensorSeen() {
  while (!NuitrackManager::sensorConnected) co_await NextFrame();
  // In this mode the first child becomes stackPoint, which StartStream hangs on the head anchor.
  // Without children stackPoint keeps its scene value.
  if (autoFindGwrHead) {
    if (progressText) progressText->SetEnabled(false);
    const auto& children = transform()->children();
    if (!children.empty()) stackPoint = children.front();
  }
  // Subscribed before the short wait, so a calibration event raised during it is already heard.
  Subscribe(true);
  co_await WaitForSeconds(0.1f);
  StartStream();
}

void RGBCalibrationVisualizer::Subscribe(bool on) {
  // Makes repeated calls harmless: teardown before the sensor was ever seen finds nothing
  // subscribed and leaves the events alone.
  if (on == subscribed_) return;
  subscribed_ = on;
  using V = RGBCalibrationVisualizer;
  if (on) {
    BackTextureCreator::newTextureEvent.Subscribe(this, &V::UpdateTexture);
    SensorDisconnectChecker::SensorConnectionTimeOut.Subscribe(this, &V::ShowConnectionProblem);
    SensorDisconnectChecker::SensorReconnected.Subscribe(this, &V::HideConnectionProblem);
    if (calibration) {
      calibration->onStart.Subscribe(this, &V::StartStream);
      calibration->onSuccess.Subscribe(this, &V::CloseStream);
      calibration->onFail.Subscribe(this, &V::FailedAttempt);
      calibration->onProgress.Subscribe(this, &V::ChangeProgress);
    }
  } else {
    BackTextureCreator::newTextureEvent.Unsubscribe(this, &V::UpdateTexture);
    SensorDisconnectChecker::SensorConnectionTimeOut.Unsubscribe(this, &V::ShowConnectionProblem);
    SensorDisconnectChecker::SensorReconnected.Unsubscribe(this, &V::HideConnectionProblem);
    if (calibration) {
      calibration->onStart.Unsubscribe(this, &V::StartStream);
      calibration->onSuccess.Unsubscribe(this, &V::CloseStream);
      calibration->onFail.Unsubscribe(this, &V::FailedAttempt);
      calibration->onProgress.Unsubscribe(this, &V::ChangeProgress);
    }
  }
}

void RGBCalibrationVisualizer::SetProgress(float percent) {
  // Rounds to the nearest whole number: a progress of 0.426 arrives here as 42.6 and reads "43%".
  if (progressText)
    progressText->text = "CALIBRATION\n" + std::to_string(std::lround(percent)) + "%";
}

void RGBCalibrationVisualizer::StartStream() {
  SetProgress(0);
  Debug::Log("startStream");
  // Kept so that CloseStream and OnDestroy switch off the manager that was switched on here.
  manager_ = NuitrackManager::Instance();
  if (manager_) manager_->DepthModuleStart();
  if (sprt) sprt->SetEnabled(true);
  if (sprtColor) sprtColor->SetEnabled(true);
  streamingEnabled = true;
  if (autoFindGwrHead && stackPoint && headAnchor) {
    // Parent first: the local pose set next is relative to the new parent and puts stackPoint
    // exactly on the anchor.
    stackPoint->SetParent(headAnchor);
    stackPoint->SetLocalRotation(Quat::identity);
    stackPoint->SetLocalPosition(Vec3::zero);
  }
  SetActive(BackGround, true);
  SetActive(VisualiserItems, true);
}

void RGBCalibrationVisualizer::ChangeProgress(float progress) { SetProgress(progress * 100.f); }

void RGBCalibrationVisualizer::UpdateTexture(const BackTextureCreator::TexturePtr& txtr,
                                             const BackTextureCreator::TexturePtr& txtrColor) {
  if (sprt) sprt->material()->SetMainTexture(txtr);
  if (sprtColor) sprtColor->material()->SetMainTexture(txtrColor);
}

// Switches off the manager this view switched on (none is made for it).
void RGBCalibrationVisualizer::CloseStream(Quaternion) {
  if (manager_) manager_->DepthModuleClose();
  if (sprt) sprt->SetEnabled(false);
  if (sprtColor) sprtColor->SetEnabled(false);
  streamingEnabled = false;
  succeeded_ = true;
  SetActive(BackGround, false);
  SetActive(VisualiserItems, false);
  SetActive(ConnectionLostItems, false);
  // The controller step is shown after the first close only; calibratedOnce keeps later
  // calibrations from bringing it up again.
  if (needController && !calibratedOnce) {
    SetActive(controllerCalibrationUI, true);
    calibratedOnce = true;
  }
}

void RGBCalibrationVisualizer::FailedAttempt() {
  // Before any success a failed attempt leaves the picture up for the next try. After one, a
  // failed recalibration closes the view again.
  if (succeeded_ && streamingEnabled) CloseStream(Quat::identity);
}

void RGBCalibrationVisualizer::ShowConnectionProblem() {
  SetActive(BackGround, true);
  SetActive(ConnectionLostItems, true);
  SetActive(VisualiserItems, false);
}

void RGBCalibrationVisualizer::HideConnectionProblem() {
  SetActive(ConnectionLostItems, false);
  // ShowConnectionProblem leaves streamingEnabled untouched, so a reconnect brings the picture
  // back only if the stream was open.
  SetActive(BackGround, streamingEnabled);
  SetActive(VisualiserItems, streamingEnabled);
}

// The view goes as if the calibration had succeeded, as far as the sensor is concerned: its
// image modules are switched off. The scene's objects are going too and are left alone.
void RGBCalibrationVisualizer::OnDestroy() {
  if (manager_ && streamingEnabled) manager_->DepthModuleClose();
  streamingEnabled = false;
  Subscribe(false);
}
