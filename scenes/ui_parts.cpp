/*
 * Builds ready-made UI objects and cameras for scenes. The UI builders other than Canvas start
 * from Rect, which creates the object under its parent and lays out its RectTransform; they then
 * add the components that draw or react. Buttons and toggles nest a Label as a child and restyle
 * it afterwards. Callers get back the part they are likely to configure further, such as the
 * Button or Text.
 */
#include "scenes/ui_parts.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace UiParts {
namespace {
GameObject* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                 Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->Place(anchor, position, size);
  return go;
}
}  // namespace

GameObject* Canvas(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  // The leading :: reaches the component class; inside this namespace plain Canvas means this
  // function.
  go->AddComponent<::Canvas>()->referenceHeight = 720;
  go->AddComponent<RectTransform>();
  return go;
}

GameObject* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                  Vector2 size, Color color) {
  GameObject* go = Rect(name, parent, anchor, position, size);
  go->AddComponent<Image>(color);
  return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, Vector2 anchor,
            Vector2 position, Vector2 size, int fontSize) {
  GameObject* go = Rect(name, parent, anchor, position, size);
  Text* t = go->AddComponent<Text>(text);
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Colors::black;
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = Rect(name, parent, anchor, position, size);
  go->AddComponent<Image>(Color{0.25f, 0.55f, 0.95f, 1.f});
  Button* b = go->AddComponent<Button>();
  // Centred with zero offset and given the button's own size, the caption covers the whole button.
  Text* label = Label(name + "Label", go->transform(), caption, {0.5f, 0.5f}, {0, 0}, size, 26);
  label->color = Colors::white;
  // Takes the caption out of pointer hit tests, so that a press lands on the button's Image
  // beneath it.
  label->raycastTarget = false;
  return b;
}

Toggle* MakeToggle(const std::string& name, Transform* parent, const std::string& caption,
                   Vector2 anchor, Vector2 position) {
  GameObject* go = Rect(name, parent, anchor, position, {40, 40});
  go->AddComponent<Image>(Color{0.75f, 0.75f, 0.8f, 1.f});
  Toggle* t = go->AddComponent<Toggle>();
  // Anchored to the middle of the box's right edge. If Place centres a rectangle on its position,
  // the text area starts 190 - 340/2 = 20 pixels right of the box.
  Text* label =
      Label(name + "Label", go->transform(), caption, {1.f, 0.5f}, {190, 0}, {340, 40}, 22);
  label->alignment = TextAnchor::MiddleLeft;
  return t;
}

GameObject* MainCamera(const std::string& name, Vector3 position) {
  GameObject* go = GameObject::Create(name);
  go->tag = "MainCamera";
  go->transform()->SetPosition(position);
  go->AddComponent<Camera>();
  return go;
}

GameObject* ScreenCamera(const std::string& name, Vector3 position) {
  GameObject* go = MainCamera(name, position);
  // MainCamera has just added the Camera, so the lookup finds it.
  go->GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  return go;
}
}  // namespace UiParts
