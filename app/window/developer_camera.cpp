/*
 * Shows the game from an outside view through a camera of its own, leaving the game's camera where
 * it is. Create makes that camera and registers it as the developer view, Place moves it for the
 * picture about to be painted, and OnDestroy withdraws it. Place looks up the camera it follows
 * anew on each call, so a change of scene needs no extra step.
 */
#include "app/window/developer_camera.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "scenes/tv_camera.h"

// The TV build's camera, switched on or not (outside the TV build it waits inactive).
Camera* DeveloperCamera::TvCameraOfTheScene() {
  for (Camera* c : FindObjectsOfType<Camera>(true))
    if (c->gameObject()->name == TvCamera::kName) return c;
  return nullptr;
}

Camera* DeveloperCamera::SceneCamera() const {
  // The developer view is lifted for the lookup so that main() gives the game's camera rather than
  // own_, and must be set again before returning.
  Camera::SetDeveloperView(nullptr);
  Camera* c = Camera::main();
  Camera::SetDeveloperView(own_);
  return c;
}

void DeveloperCamera::Place(float dt) {
  Transform* t = transform();
  Camera* game = SceneCamera();
  switch (view) {
    case View::Tv: {
      // Without a TV camera in the scene the view stays where it last was.
      if (Camera* c = TvCameraOfTheScene()) {
        t->SetPositionAndRotation(c->transform()->position(), c->transform()->rotation());
        own_->fieldOfView = c->fieldOfView;
      }
      break;
    }
    case View::ThirdPerson: {
      if (!game) break;
      PlaceBehind(*t, *game->transform(), offset);
      own_->backgroundColor = game->backgroundColor;
      break;
    }
    case View::Free: {
      // Until it is first moved or turned it keeps to the third-person spot: the game's camera
      // reaches the player's head only once the scene and the sensor have placed it.
      if (!steered_ && game) {
        PlaceBehind(*t, *game->transform(), offset);
        own_->backgroundColor = game->backgroundColor;
      }
      Vector3 move{0.f};
      if (Input::GetKey(KeyCode::UpArrow)) move += Vec3::forward;
      if (Input::GetKey(KeyCode::DownArrow)) move += Vec3::back;
      if (Input::GetKey(KeyCode::RightArrow)) move += Vec3::right;
      if (Input::GetKey(KeyCode::LeftArrow)) move += Vec3::left;
      const bool rise = Input::GetKey(KeyCode::PageUp), sink = Input::GetKey(KeyCode::PageDown);
      const bool turn = Input::GetMouseButton(1);
      steered_ = steered_ || move != Vector3{0.f} || rise || sink || turn;
      t->Translate(move * speed * dt);
      if (rise) t->Translate(Vec3::up * speed * dt, true);
      if (sink) t->Translate(Vec3::down * speed * dt, true);
      if (turn) {
        Vector2 d = Input::mouseDelta();
        Vector3 e = t->eulerAngles();
        // Euler angles can read 350 for a camera tilted 10 degrees up; as -10 it clamps correctly,
        // whereas 350 would jump to 89, looking down. Stopping at 89 keeps yaw meaningful, which
        // it is not straight up or down.
        float pitch = e.x > 180.f ? e.x - 360.f : e.x;
        pitch = Mathf::Clamp(pitch - d.y * turnPerPixel, -89.f, 89.f);
        t->SetEulerAngles({pitch, e.y + d.x * turnPerPixel, 0.f});
      }
      break;
    }
  }
}

void DeveloperCamera::OnDestroy() {
  // A view that another object has registered since is left in place.
  if (Camera::developerView() == own_) Camera::SetDeveloperView(nullptr);
}

DeveloperCamera* DeveloperCamera::Create(const std::string& word) {
  View v;
  if (word == "third-person")
    v = View::ThirdPerson;
  else if (word == "free")
    v = View::Free;
  else if (word == "tv")
    v = View::Tv;
  else
    return nullptr;
  GameObject* go = GameObject::Create("DeveloperCamera");
  DontDestroyOnLoad(go);
  auto* dev = go->AddComponent<DeveloperCamera>();
  dev->view = v;
  dev->own_ = go->AddComponent<Camera>();
  Camera::SetDeveloperView(dev->own_);
  return dev;
}
