/*
 * Compares the current level with the last one shown every frame and repaints the buttons only
 * when they differ.
 */
#include "flow/difficulty_buttons.h"

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

void DifficultyButtons::Start() { Show(Difficulty::Current()); }

void DifficultyButtons::Update() {
  if (Difficulty::Current() != shown_) Show(Difficulty::Current());
}

void DifficultyButtons::Show(DifficultyLevel level) {
  shown_ = level;
  // The level's enum value is the button's index: Easy lights buttons[0].
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i])
      buttons[i]->material()->SetColor(static_cast<size_t>(level) == i ? chosen : other);
}
