// The calibration view: while the player holds the T-pose it shows what the sensor sees (the
// colour picture and the followed user's silhouette from BackTextureCreator) and the
// calibration progress, and replaces the picture with a connection warning while skeleton frames
// are lost (SensorDisconnectChecker on the same object). It switches the sensor's image modules
// on when a calibration starts ("startStream") and off when it succeeds or the view goes. Once
// a calibration has succeeded here, a later attempt that fails (the T-pose held on past the
// cool-down, then lowered) closes the view again instead of leaving it up at its first percent.
//
// Main thread: the texture event inside the sensor manager's pump, the calibration's and the
// disconnect checker's events from their ticks. Everything below is placed by the scene; the
// renderers, objects and text are required, headAnchor only with autoFindGwrHead and
// controllerCalibrationUI only with needController. A view started before any skeleton frame
// has arrived waits for the first one (its object stays active, so the disconnect checker on
// it keeps watching).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"
#include "sensorlink/back_texture_creator.h"

class MeshRenderer;
class TextMesh;
class TPoseCalibration;
class SensorDisconnectChecker;
class NuitrackManager;

class RGBCalibrationVisualizer : public Behaviour {
 public:
  // --- scene settings ----------------------------------------------------------------------
  Ref<MeshRenderer> sprt;       // the colour picture
  Ref<MeshRenderer> sprtColor;  // the silhouette
  Ref<GameObject> BackGround;
  Ref<GameObject> VisualiserItems;
  Ref<GameObject> ConnectionLostItems;
  Ref<TextMesh> progressText;
  Ref<Transform> headAnchor;
  bool autoFindGwrHead = false;  // hang the view on headAnchor while streaming
  bool needController = false;   // show controllerCalibrationUI after the first success
  Ref<GameObject> controllerCalibrationUI;

  // --- state -------------------------------------------------------------------------------
  Ref<Transform> stackPoint;  // the view's first child
  bool streamingEnabled = false;
  bool calibratedOnce = false;
  Ref<TPoseCalibration> calibration;

  void Start() override;
  void OnDestroy() override;

  void StartStream();
  void CloseStream(Quaternion rotation);
  void FailedAttempt();
  void ChangeProgress(float progress);
  void UpdateTexture(const BackTextureCreator::TexturePtr& txtr,
                     const BackTextureCreator::TexturePtr& txtrColor);
  void ShowConnectionProblem();
  void HideConnectionProblem();

 private:
  Routine StartWhenSensorSeen();
  void Subscribe(bool on);
  void SetProgress(float percent);

  Ref<NuitrackManager> manager_;  // the one whose image modules this view switched on
  bool subscribed_ = false;
  bool succeeded_ = false;  // a calibration has succeeded while this view was up
};
