// The desktop's help overlay: the keys of --player keyboard (KeyboardPlayer::Help) on a dark
// panel over the middle of each eye's picture, drawn over every other UI. F1
// shows and hides it; it is hidden at start, and pictures show it only while it is shown.
// While it is hidden, "F1: keys" stands in the window's lower left corner.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;

class KeysHelp : public Behaviour {
 public:
  std::string ClassName() const override { return "KeysHelp"; }

  static constexpr int kSortingOrder = 300;  // over the aiming mark
  static constexpr int kFontSize = 17;       // canvas pixels (720 high)
  static constexpr const char* kHintName = "KeysHint";

  // Builds the overlay, hidden, on an object kept across scene loads.
  static KeysHelp* Create();

  void Update() override;
  void Show(bool on);
  bool shown() const;

 private:
  void Build();
  void BuildHint();
  Ref<GameObject> panel_;
  Ref<GameObject> hint_;
};
