/*
 * Copies one switch between the renderer and the flag object every late tick, in the direction the
 * game mode sets, and writes only when the two differ.
 */
#include "mirroring/shown_flag.h"

#include "platform/engine/game_object.h"
#include "platform/render/renderer.h"
#include "sensorlink/game_mode.h"

void ShownFlag::LateUpdate() {
  Renderer* r = renderer;
  GameObject* f = flag;
  if (!r || !f) return;
  if (GameMode::GetMode() == Mode::Viewer) {
    if (r->enabled() != f->activeSelf()) r->SetEnabled(f->activeSelf());
  } else if (f->activeSelf() != r->enabled()) {
    f->SetActive(r->enabled());
  }
}
