/*
 * Chooses the camera a picture is drawn from and maps world points to picture pixels and back.
 * WorldToScreenPoint runs a point through the view and projection matrices, while
 * ScreenPointToDirection rebuilds the same lens from the field of view and aspect, so a change to
 * one must be matched in the other.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"

namespace {
Camera* g_developerView = nullptr;

bool Usable(const Camera* c) { return c && c->isActiveAndEnabled(); }
}  // namespace

void Camera::SetDeveloperView(Camera* c) { g_developerView = c; }
Camera* Camera::developerView() { return g_developerView; }

Camera* Camera::main() {
  if (Usable(g_developerView)) return g_developerView;
  if (!Engine::HasCurrent()) return nullptr;
  Camera* first = nullptr;
  // A tagged camera ends the scan at once; an untagged one is only remembered, so a tagged camera
  // later in the list still wins.
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    for (Camera* c : go->GetComponents<Camera>()) {
      if (!c->enabled() || c == g_developerView || c->targetTexture) continue;
      if (go->CompareTag("MainCamera")) return c;
      if (!first) first = c;
    }
  }
  return first;
}

Matrix4x4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  // World to camera, then flip Z: our cameras look along +Z, GL's along -Z.
  Matrix4x4 world = glm::translate(Matrix4x4(1.f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(world);
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p, int width, int height) const {
  Vector4 v = ViewMatrix() * Vector4(p, 1.f);
  float depth = -v.z;
  Vector4 clip = ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) * v;
  // For this projection clip.w equals the depth, so zero is a point in the camera's own plane,
  // where the division has no result. Points behind the camera still get pixels, but mirrored
  // ones, so z must be checked first.
  if (clip.w == 0.f) return {0.f, 0.f, depth};
  Vector3 ndc = Vector3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
          (0.5f - ndc.y * 0.5f) * static_cast<float>(height), depth};
}

Vector3 Camera::ScreenPointToDirection(Vector2 pixel, int width, int height) const {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At 200 x 100 pixels and 60 degrees, pixel (200, 50) gives x = 1 * 0.577 * 2 = 1.155 and y = 0.
  const float x = (pixel.x / static_cast<float>(width) * 2.f - 1.f) * tanHalf * aspect;
  const float y = (1.f - pixel.y / static_cast<float>(height) * 2.f) * tanHalf;
  return Vec3::Normalized(transform()->rotation() * Vector3{x, y, 1.f});
}

void PlaceBehind(Transform& view, const Transform& eye, const BehindOffset& offset) {
  Vector3 flat = eye.forward();
  flat.y = 0.f;
  flat = Vec3::Normalized(flat);
  // An eye looking straight up or down leaves no direction along the ground, so world forward
  // stands in.
  if (flat == Vec3::zero) flat = Vec3::forward;
  view.SetPosition(eye.position() - flat * offset.behind + Vec3::up * offset.above);
  view.LookAt(eye.position() + flat * 2.f - Vec3::up * offset.lookDown);
}
