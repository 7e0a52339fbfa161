/*
 * Places an inactive flat camera and gives it, with the headset's camera object, to a new switch.
 */
#include "scenes/tv_camera.h"

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "sensorlink/tv_mode_switcher.h"

namespace TvCamera {
GameObject* Place(const Vector3& position, const Vector3& target, GameObject* vrCamera) {
  GameObject* tv = GameObject::Create(kName);
  tv->transform()->SetPosition(position);
  // The aim depends on where the camera stands, so the position is set first.
  tv->transform()->LookAt(target);
  tv->AddComponent<Camera>();
  tv->SetActive(false);
  auto* sw = GameObject::Create("TVModeSwitcher")->AddComponent<TVModeSwitcher>();
  sw->camera2x = vrCamera;
  sw->cameraTV = tv;
  return tv;
}
}  // namespace TvCamera
