// Shows the chosen difficulty on the mode menu's keeper buttons: the button of the current
// level lit, the others grey. The buttons are pressed by gaze (ButtonPusherControl sets the
// level); this only follows Difficulty::Current, recolouring when it changes.
//
// The renderers are borrowed, in the order easy, normal, hard; a missing one is skipped.
#pragma once

#include <array>

#include "flow/difficulty.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/color.h"

class MeshRenderer;

class DifficultyButtons : public Behaviour {
 public:
  // --- scene values --------------------------------------------------------------------
  std::array<Ref<MeshRenderer>, 3> buttons;
  Color chosen{0.9f, 0.55f, 0.1f, 1.f};
  Color other{0.35f, 0.35f, 0.4f, 1.f};

  void Start() override;
  void Update() override;

 private:
  void Show(DifficultyLevel level);
  DifficultyLevel shown_ = DifficultyLevel::Normal;
};
