/*
 * Gates the click event on IsInteractable, so a refused press reaches no listener.
 */
#include "platform/ui/button.h"

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Raise();
  return true;
}
