// The developer views of --camera: "third-person" (behind and above the game's camera,
// looking where it looks, framing a standing player from the head to the ball at his feet),
// "free" (keeps to the third-person spot until first steered; arrow keys move, Page keys rise
// and sink, the right mouse button held turns) and "tv" (from the TV build's camera,
// TvCamera::kName, in any build).
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/render/camera.h"

class DeveloperCamera : public Behaviour {
 public:
  std::string ClassName() const override { return "DeveloperCamera"; }
  enum class View { ThirdPerson, Free, Tv };
  View view = View::Free;
  float speed = 3.f;          // metres per second (free view)
  float turnPerPixel = 0.2f;  // degrees (free view)
  BehindOffset offset;        // the third-person view's place

  // Places the view; called just before a picture is painted.
  void Place(float dt);
  void OnDestroy() override;

  // Creates the developer view for that --camera word ("" and "headset" create none) on an
  // object kept across scene loads, and makes it the developer view. Returns it or null.
  static DeveloperCamera* Create(const std::string& word);

 private:
  Camera* SceneCamera() const;  // the view the game itself would show
  static Camera* TvCameraOfTheScene();
  Camera* own_ = nullptr;
  bool steered_ = false;  // the free view has been moved or turned by hand
};
