/*
 * A single switch for the whole program decides whether the text is drawn. Each instance polls F3
 * in Update, then brings its own text components into line with it.
 */
#include "flow/debug_overlay.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"

namespace {
bool gShown = false;
int gToggledFrame = -1;  // the frame F3 was last taken, so that one press toggles once
}  // namespace

bool DebugOverlay::shown() { return gShown; }
void DebugOverlay::Show(bool on) { gShown = on; }

void DebugOverlay::Update() {
  const int frame = Time::frameCount();
  if (frame != gToggledFrame && Input::GetKeyDown(KeyCode::F3)) {
    gToggledFrame = frame;
    gShown = !gShown;
  }
  // Applied every frame, since another instance or Show may have changed the switch.
  Apply();
}

void DebugOverlay::Apply() {
  if (Text* t = GetComponent<Text>(); t && t->enabled() != gShown) t->SetEnabled(gShown);
  if (TextMesh* m = GetComponent<TextMesh>(); m && m->enabled() != gShown) m->SetEnabled(gShown);
}
