// The desktop's help overlay: the keys of --player keyboard (KeyboardPlayer::Help) on a dark
// panel over the view, drawn over every other UI in each eye. F1 shows and hides it; it is
// hidden at start, and pictures show it only while it is shown.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;

class KeysHelp : public Behaviour {
 public:
  std::string ClassName() const override { return "KeysHelp"; }

  static constexpr int kSortingOrder = 300;  // over the aiming mark
  static constexpr int kFontSize = 17;       // canvas pixels (720 high)

  // Builds the overlay, hidden, on an object kept across scene loads.
  static KeysHelp* Create();

  void Update() override;
  void Show(bool on);
  bool shown() const;

 private:
  void Build();
  Ref<GameObject> panel_;
};
