// Small builders for the screen-space UI of the launch scenes.
#pragma once

#include <string>

#include "platform/math/vecmath.h"

class Button;
class GameObject;
class Text;
class Toggle;
class Transform;

namespace UiParts {
// A canvas 720 canvas pixels high, over the whole picture.
GameObject* Canvas(const std::string& name);
// A filled rectangle anchored at `anchor` of its parent.
GameObject* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                  Vector2 size, Color color);
Text* Label(const std::string& name, Transform* parent, const std::string& text, Vector2 anchor,
            Vector2 position, Vector2 size, int fontSize);
Button* MakeButton(const std::string& name, Transform* parent, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size);
Toggle* MakeToggle(const std::string& name, Transform* parent, const std::string& caption,
                   Vector2 anchor, Vector2 position);
// "view recentred" a little below the middle of `camera`'s view, shown for a moment after a
// two-finger touch has made the view direction forward (a RecentreNotice on "RecentreNotice").
GameObject* RecentreNotice(Transform* camera);
// A camera looking along +Z from `position`, tagged "MainCamera".
GameObject* MainCamera(const std::string& name, Vector3 position);
// The same for a screen of UI alone: a plain background instead of the sky.
GameObject* ScreenCamera(const std::string& name, Vector3 position);
}  // namespace UiParts
