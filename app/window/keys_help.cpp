/*
 * Builds the key table and the corner hint as two canvases under one lasting object, then swaps
 * them so that one shows while the other is hidden. Create() runs Build(), which lays out the
 * table from KeyboardPlayer::Help() and ends with BuildHint(). After that Update() does the work
 * each frame: F1 goes through Show(), and the hint's text follows the askTPose callback.
 */
#include "app/window/keys_help.h"

#include <algorithm>
#include <string>

#include "app/window/keyboard_player.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
constexpr const char* kKeysLine = "F1: keys";
constexpr const char* kTPoseLine = "Stand in a T-pose (T)";
constexpr float kMargin = 14.f;  // canvas pixels around and between the columns
const Color kPanel{0.02f, 0.03f, 0.05f, 0.9f};
const Color kKeyColour{1.f, 0.85f, 0.3f, 1.f};

// `at` is the column's centre measured from the panel's centre. Wrapping is off because the size
// was measured from unwrapped lines, and a wrapped line would push the rows below it out of step
// with the other column.
Text* Column(const char* name, Transform* parent, const std::string& text, Vector2 at, Vector2 size,
             Color colour) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, at, size);
  Text* t = go->AddComponent<Text>(text);
  t->fontSize = KeysHelp::kFontSize;
  t->alignment = TextAnchor::UpperLeft;
  t->wrap = false;
  t->color = colour;
  t->raycastTarget = false;
  return t;
}
}  // namespace

KeysHelp* KeysHelp::Create() {
  GameObject* go = GameObject::Create("KeysHelp");
  DontDestroyOnLoad(go);
  auto* help = go->AddComponent<KeysHelp>();
  help->Build();
  return help;
}

// A panel in the middle of the picture, sized to its two columns: the keys and what they do.
void KeysHelp::Build() {
  // Each entry adds one line break to both strings, so row n of the keys stands beside row n of
  // the descriptions.
  std::string keys = "Keys", what = "(F1 hides this)";
  for (const KeyboardPlayer::KeyHelp& k : KeyboardPlayer::Help()) {
    keys += std::string("\n") + k.keys;
    what += std::string("\n") + k.what;
  }
  const float px = static_cast<float>(kFontSize);
  const Vector2 left = MeasureText(keys) * px, right = MeasureText(what) * px;
  const float height = std::max(left.y, right.y);
  // Three margins across: left edge, between the columns, right edge. Columns 100 and 300 wide
  // give a panel of 442; x0 is then -207, the centres fall at -157 and 57, and the right column
  // ends at 207, 14 short of the edge.
  const Vector2 size{left.x + right.x + 3 * kMargin, height + 2 * kMargin};

  GameObject* canvas = GameObject::Create("KeysHelpCanvas", transform());
  auto* c = canvas->AddComponent<Canvas>();
  c->referenceHeight = 720;
  c->sortingOrder = kSortingOrder;
  c->space = CanvasSpace::Eye;  // the keys are the desktop's: the whole of each eye
  canvas->AddComponent<RectTransform>();
  GameObject* panel = GameObject::Create("KeysHelpPanel", canvas->transform());
  panel->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, size);
  panel->AddComponent<Image>(kPanel)->raycastTarget = false;
  const float top = size.y * 0.5f - kMargin;
  const float x0 = -size.x * 0.5f + kMargin;
  Column("KeysHelpKeys", panel->transform(), keys, {x0 + left.x * 0.5f, top - height * 0.5f},
         {left.x, height}, kKeyColour);
  Column("KeysHelpText", panel->transform(), what,
         {x0 + left.x + kMargin + right.x * 0.5f, top - height * 0.5f}, {right.x, height},
         Colors::white);
  panel_ = canvas;
  canvas->SetActive(false);
  BuildHint();
}

// "F1: keys" in the window's lower left corner while the help is hidden.
void KeysHelp::BuildHint() {
  GameObject* canvas = GameObject::Create("KeysHintCanvas", transform());
  auto* c = canvas->AddComponent<Canvas>();
  c->referenceHeight = 720;
  c->sortingOrder = kSortingOrder;
  c->space = CanvasSpace::Window;
  canvas->AddComponent<RectTransform>();
  GameObject* go = GameObject::Create(kHintName, canvas->transform());
  // The position is the box's centre, so the text starts 130 - 240 / 2 = 10 from the window's left
  // edge.
  go->AddComponent<RectTransform>()->Place({0.f, 0.f}, {130, 30}, {240, 50});
  Text* t = go->AddComponent<Text>(kKeysLine);
  t->fontSize = kFontSize;
  t->alignment = TextAnchor::LowerLeft;
  t->color = Color{1.f, 1.f, 1.f, 0.8f};
  t->raycastTarget = false;
  hint_ = canvas;
  hintText_ = t;
}

void KeysHelp::Update() {
  // This component sits on the parent of both canvases, so hiding either one does not stop F1 from
  // being read.
  if (Input::GetKeyDown(KeyCode::F1)) Show(!shown());
  const bool ask = askTPose && askTPose();
  // The text is rewritten only when the answer changes; askingTPose_ starts false, matching the
  // plain line BuildHint() set.
  if (ask == askingTPose_ || !hintText_) return;
  askingTPose_ = ask;
  hintText_->text = ask ? std::string(kTPoseLine) + "\n" + kKeysLine : kKeysLine;
}

void KeysHelp::Show(bool on) {
  if (GameObject* p = panel_.get()) p->SetActive(on);
  if (GameObject* h = hint_.get()) h->SetActive(!on);
}

bool KeysHelp::shown() const {
  const GameObject* p = panel_.get();
  return p && p->activeSelf();
}
