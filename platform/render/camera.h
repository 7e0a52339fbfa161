// Cameras. The view comes from the active camera: the developer view when one is chosen
// (--camera third-person|free), else the first active and enabled camera tagged
// "MainCamera", else the first active and enabled camera (cameras that draw into a texture
// left out). Game code switches views by
// enabling and disabling cameras or their objects.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"
#include "platform/render/color.h"
#include "platform/render/texture2d.h"

enum class CameraClearFlags { SolidColor, Skybox };

class Camera : public Component {
 public:
  std::string ClassName() const override { return "Camera"; }

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 500.f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  // Eye separation of the side-by-side stereo view, metres.
  float stereoSeparation = 0.064f;
  // The object layers this camera draws, one bit per layer (GameObject::layer); all by default.
  // Objects on kTargetOnlyLayer are drawn only by cameras that draw into a texture.
  int cullingMask = ~0;
  static constexpr int kTargetOnlyLayer = 30;
  bool Draws(int layer) const {
    if (layer == kTargetOnlyLayer && !targetTexture) return false;
    return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1;
  }
  // When set (a Texture2D::CreateRenderTarget), the camera draws into this texture whenever a
  // picture is made (GlRenderer::DrawCameraTargets), and it is never the view's camera.
  std::shared_ptr<Texture2D> targetTexture;

  // The camera the picture is drawn from (see the header comment), or null.
  static Camera* main();
  // A developer view that wins over the scene's cameras; null clears it. Borrowed: the
  // caller clears it before destroying the camera.
  static void SetDeveloperView(Camera* c);
  static Camera* developerView();

  // View and projection for a picture of the given aspect (width / height). The camera
  // looks along its object's +Z with +Y up.
  Matrix4x4 ViewMatrix() const;
  Matrix4x4 ProjectionMatrix(float aspect) const;
  // World point to picture pixels (x right, y down from the top-left corner), z = depth
  // in metres along the view; z <= 0 means behind the camera.
  Vector3 WorldToScreenPoint(const Vector3& p, int width, int height) const;
  // The world direction from the camera through a picture pixel (x right, y down from the
  // top-left corner): the way back of WorldToScreenPoint.
  Vector3 ScreenPointToDirection(Vector2 pixel, int width, int height) const;
};

// Where a third-person view stands from a game camera, metres: far and low enough for a 60
// degree lens to show a standing player from the head to the ball at his feet.
struct BehindOffset {
  float behind = 3.f;     // along the ground, opposite to where the eye looks
  float above = 0.6f;     // over the eye
  float lookDown = 1.1f;  // the view's aim, 2 m ahead of the eye, below it (the waist)
};

// Places `view` behind and above `eye`, looking where `eye` looks along the ground (the
// third-person view of a game camera).
void PlaceBehind(Transform& view, const Transform& eye, const BehindOffset& offset = {});
