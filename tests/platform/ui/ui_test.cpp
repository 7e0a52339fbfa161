// UI elements: layout, presses from scripts and the mouse, and what they draw.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_input.h"

namespace {
// Checks UI layout and input by numbers and events alone, without drawing anything. Tests place
// elements under one canvas, then ask for their rectangles in a 400 x 300 picture, or press them
// by name or by mouse position and watch the return value and the events raised. Rectangles have y
// up from the lower left corner, while mouse positions have y down from the top. Handlers capture
// locals of the test by reference, so they must not be raised after its body ends.
class UiTest : public ::testing::Test {
 protected:
  static constexpr Vector2 kPicture{400.f, 300.f};
  GameObject* canvas = nullptr;
  void SetUp() override {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }
  GameObject* Element(const char* name, Vector2 anchor, Vector2 pos, Vector2 size,
                      GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, (parent ? parent : canvas)->transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
  }
  // A member, so it is already built when SetUp() creates the canvas.
  Engine engine;
};

TEST_F(UiTest, AnchoredRectangles) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect want;
  };
  // The size is the anchors' span of the parent plus sizeDelta: stretched, 400 - 20 = 380 wide and
  // 300 - 20 = 280 high. The corner is the anchor point plus position minus pivot times size: for
  // the upper right case x = 400 - 5 - 50 = 345 and y = 300 - 5 - 50 = 245.
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 125, 100, 50}},
      {"lower left, offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
      {"upper right, pivot corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {345, 245, 50, 50}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {10, 10, 380, 280}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 60}, {0, 0, 400, 60}},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.what, canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // Set field by field because Place() takes a single anchor and could not describe the
    // stretched cases.
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    Rect r = rt->WorldRect(kPicture);
    EXPECT_FLOAT_EQ(r.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(r.y, c.want.y) << c.what;
    EXPECT_FLOAT_EQ(r.width, c.want.width) << c.what;
    EXPECT_FLOAT_EQ(r.height, c.want.height) << c.what;
  }
}

TEST_F(UiTest, ChildRectanglesAreAnchoredToTheirParent) {
  GameObject* window = Element("PrivacyWindow", {0.5f, 0.5f}, {0, 0}, {200, 100});
  GameObject* child = Element("AcceptButton", {1, 0}, {-10, 10}, {40, 20}, window);
  child->GetComponent<RectTransform>()->pivot = {1, 0};
  Rect r = child->GetComponent<RectTransform>()->WorldRect(kPicture);
  // The window's lower left corner is at (100, 100), so the child's anchor, the window's lower
  // right corner, is (300, 100). The pivot puts the child's own lower right corner at (290, 110),
  // and its left edge 40 further left at 250.
  EXPECT_FLOAT_EQ(r.x, 100 + 200 - 10 - 40);
  EXPECT_FLOAT_EQ(r.y, 100 + 10);
}

TEST_F(UiTest, PressByNameClicksButtonsAndFlipsToggles) {
  Button* accept =
      Element("AcceptButton", {0.5f, 0.5f}, {0, -50}, {100, 40})->AddComponent<Button>();
  Toggle* toggle = Element("AcceptToggle", {0.5f, 0.5f}, {0, 0}, {30, 30})->AddComponent<Toggle>();
  int clicks = 0;
  std::vector<bool> changes;
  accept->onClick.Subscribe(this, [&] { ++clicks; });
  toggle->onValueChanged.Subscribe(this, [&](bool on) { changes.push_back(on); });

  EXPECT_TRUE(UiInput::Press("AcceptToggle"));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(UiInput::Press("AcceptToggle"));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  EXPECT_TRUE(UiInput::Press("AcceptButton"));
  EXPECT_EQ(clicks, 1);
  accept->SetInteractable(false);
  EXPECT_FALSE(UiInput::Press("AcceptButton")) << "not usable";
  EXPECT_EQ(clicks, 1);
  // Made usable again so that being inactive is the only reason left for the next press to fail.
  accept->SetInteractable(true);
  accept->gameObject()->SetActive(false);
  EXPECT_FALSE(UiInput::Press("AcceptButton")) << "inactive";
  EXPECT_FALSE(UiInput::Press("NoSuchObject"));
  // This object exists and is active, so the refusal comes from its having no button or toggle,
  // unlike the unknown name above.
  Element("Panel", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>();
  EXPECT_FALSE(UiInput::Press("Panel")) << "nothing pressable there";
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PressOnAParentReachesThePressableChild) {
  // The row itself has nothing to press; only its child carries the button.
  GameObject* row = Element("PolicyLink", {0.5f, 0.5f}, {0, 0}, {200, 30});
  Button* b = Element("Link", {0.5f, 0.5f}, {0, 0}, {200, 30}, row)->AddComponent<Button>();
  int clicks = 0;
  b->onClick.Subscribe(this, [&] { ++clicks; });
  EXPECT_TRUE(UiInput::Press("PolicyLink"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ToggleSetsRaiseOnlyOnChange) {
  Toggle* t = Element("T", {0.5f, 0.5f}, {0, 0}, {30, 30})->AddComponent<Toggle>();
  int raised = 0;
  t->onValueChanged.Subscribe(this, [&](bool) { ++raised; });
  t->SetIsOn(false);
  EXPECT_EQ(raised, 0);
  t->SetIsOn(true);
  EXPECT_EQ(raised, 1);
  // The state does change, as the last check shows; only the event is left out.
  t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(t->isOn());
}

TEST_F(UiTest, MouseClickHitsTheTopmostElementAndLabelsPressTheirButton) {
  // In the picture the button spans x 150..250 and y 130..170, and its label x 160..240. So x 200
  // hits the label, whose click goes on to the button above it in the hierarchy, while x 155 hits
  // the button beside the label.
  GameObject* go = Element("StartButton", {0.5f, 0.5f}, {0, 0}, {100, 40});
  go->AddComponent<Image>();
  Button* start = go->AddComponent<Button>();
  GameObject* label = Element("Label", {0.5f, 0.5f}, {0, 0}, {80, 30}, go);
  label->AddComponent<Text>("Start");
  int clicks = 0;
  start->onClick.Subscribe(this, [&] { ++clicks; });
  // Picture pixels are y down: the centre is (200, 150).
  EXPECT_TRUE(UiInput::ClickAt({200.f, 150.f}, kPicture)) << "on the label";
  EXPECT_TRUE(UiInput::ClickAt({155.f, 150.f}, kPicture)) << "on the button's edge";
  EXPECT_FALSE(UiInput::ClickAt({20.f, 20.f}, kPicture));
  EXPECT_EQ(clicks, 2);
  // A panel over the button catches the click.
  Element("Cover", {0.5f, 0.5f}, {0, 0}, {300, 200})->AddComponent<Image>();
  // The cover was created last under the same canvas, so it lies on top. It has no button, so the
  // click ends there and reports false instead of falling through to the button.
  EXPECT_FALSE(UiInput::ClickAt({200.f, 150.f}, kPicture));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndKnowsItsMarker) {
  GameObject* go = Element("Slider", {0.5f, 0.5f}, {0, 0}, {200, 20});
  Slider* s = go->AddComponent<Slider>();
  EXPECT_EQ(s->marker(), nullptr);
  GameObject* marker = Element("Dot", {0.5f, 0.5f}, {0, 0}, {10, 10}, go);
  // Found although the call before returned null, so an early miss doesn't stick.
  EXPECT_EQ(s->marker(), marker);
  s->SetMaxValue(1.5f);
  s->SetMinValue(0.f);
  std::vector<float> seen;
  // Subscribed after the range is set, so that only the changes below are recorded.
  s->onValueChanged.Subscribe(this, [&](float v) { seen.push_back(v); });
  s->SetValue(0.75f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  s->SetValue(9.f);
  EXPECT_FLOAT_EQ(s->value(), 1.5f);
  s->SetValue(1.5f);    // same value: no event
  s->SetMaxValue(1.f);  // shrinking the range pulls the value in
  EXPECT_FLOAT_EQ(s->value(), 1.f);
  // The event carries the value after clamping, 1.5 rather than 9. Setting 1.5 again adds nothing,
  // and shrinking the range to 1 raises an event although SetValue() wasn't called. These floats
  // are exact in binary, so comparing them with == is fine.
  EXPECT_EQ(seen, (std::vector<float>{0.75f, 1.5f, 1.f}));
  EXPECT_FALSE(UiInput::Press("Slider"));
}

TEST_F(UiTest, TextShowsInTheSceneDump) {
  Text* t =
      Element("Title", {0.5f, 1.f}, {0, -20}, {300, 40})->AddComponent<Text>("Privacy policy");
  EXPECT_EQ(t->DisplayText(), "Privacy policy");
  // Assigning the field is enough; no refresh call is needed before reading it back.
  t->text = "Accept";
  EXPECT_EQ(t->DisplayText(), "Accept");
}
}  // namespace
