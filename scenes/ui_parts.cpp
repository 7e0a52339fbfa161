/*
 * Assembles ready-made objects for menus and cameras, so that scene code gets a working widget
 * from one call. Screen widgets start from the object Canvas returns, whose transform serves as
 * the parent of the others; they get their rectangle from Rect, then their graphic and behaviour
 * on top. The pointers returned let the caller change colours, alignment or placement afterwards.
 * The notice and the cameras use plain transforms instead and need no canvas.
 */
#include "scenes/ui_parts.h"

#include "calibration/recentre_notice.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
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
  // The leading :: is needed: inside this namespace the plain name means the function Canvas,
  // which hides the component class.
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
  // Black, centred text is a default that callers override through the returned pointer, as
  // MakeButton does with white and MakeToggle with left alignment.
  t->color = Colors::black;
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = Rect(name, parent, anchor, position, size);
  go->AddComponent<Image>(Color{0.25f, 0.55f, 0.95f, 1.f});
  Button* b = go->AddComponent<Button>();
  Text* label = Label(name + "Label", go->transform(), caption, {0.5f, 0.5f}, {0, 0}, size, 26);
  label->color = Colors::white;
  // The caption covers the whole button, so it is kept out of pointer hits and the button's own
  // image receives them.
  label->raycastTarget = false;
  return b;
}

Toggle* MakeToggle(const std::string& name, Transform* parent, const std::string& caption,
                   Vector2 anchor, Vector2 position) {
  GameObject* go = Rect(name, parent, anchor, position, {40, 40});
  go->AddComponent<Image>(Color{0.75f, 0.75f, 0.8f, 1.f});
  Toggle* t = go->AddComponent<Toggle>();
  Text* label =
      Label(name + "Label", go->transform(), caption, {1.f, 0.5f}, {190, 0}, {340, 40}, 22);
  // Counted to the label's middle, 190 less half the width of 340 starts the caption 20 pixels
  // right of the box; left alignment keeps it there whatever its length.
  label->alignment = TextAnchor::MiddleLeft;
  return t;
}

// On a dark band 1.2 m ahead, like the calibration's "CALIBRATED", but lower and smaller: it
// says what the player has just done and must not hide what he looks at.
GameObject* RecentreNotice(Transform* camera) {
  GameObject* go = GameObject::Create("RecentreNotice", camera);
  auto* notice = go->AddComponent<::RecentreNotice>();
  GameObject* panel = GameObject::Create("RecentredPanel", go->transform());
  // 0.16 down at 1.2 ahead is about 8 degrees below the middle of the view; as a descendant of the
  // camera the panel keeps that place when the head turns.
  panel->transform()->SetLocalPosition({0, -0.16f, 1.2f});
  GameObject* band = GameObject::Create("RecentredBand", panel->transform());
  // Slightly farther from the camera than the text, so that the two do not lie in one plane and
  // the band stays behind the letters.
  band->transform()->SetLocalPosition({0, 0, 0.01f});
  auto* r = band->AddComponent<MeshRenderer>(PrimitiveType::Quad);
  r->size = {0.6f, 0.1f, 1};
  r->material()->SetColor({0.03f, 0.05f, 0.09f, 1});
  r->material()->unlit = true;
  GameObject* text = GameObject::Create("RecentredText", panel->transform());
  auto* t = text->AddComponent<TextMesh>("view recentred");
  t->characterSize = 0.055f;
  t->color = {0.85f, 0.95f, 1.f, 1};
  notice->panel = panel;
  // The panel alone is hidden; the object with the notice component stays active, so the notice
  // can still bring the panel up.
  panel->SetActive(false);
  return go;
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
  // Everything else, the "MainCamera" tag included, comes from MainCamera.
  go->GetComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
  return go;
}
}  // namespace UiParts
