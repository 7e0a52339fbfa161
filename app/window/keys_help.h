// The desktop's help overlay: the keys of --player keyboard (KeyboardPlayer::Help) on a dark
// panel over the middle of each eye's picture, drawn over every other UI. F1
// shows and hides it; it is hidden at start, and pictures show it only while it is shown.
// While it is hidden, "F1: keys" stands in the window's lower left corner, under "Stand in a
// T-pose (T)" while `askTPose` says the game waits for one.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Text;

class GameObject;

class KeysHelp : public Behaviour {
 public:
  std::string ClassName() const override { return "KeysHelp"; }

  static constexpr int kSortingOrder = 300;  // over the aiming mark
  static constexpr int kFontSize = 17;       // canvas pixels (720 high)
  static constexpr const char* kHintName = "KeysHint";

  // Builds the overlay, hidden, on an object kept across scene loads.
  static KeysHelp* Create();

  // Whether the game waits for the player's T-pose (set by who creates the help); optional.
  std::function<bool()> askTPose;

  void Update() override;
  void Show(bool on);
  bool shown() const;

 private:
  void Build();
  void BuildHint();
  Ref<GameObject> panel_;
  Ref<GameObject> hint_;
  Text* hintText_ = nullptr;
  bool askingTPose_ = false;
};
