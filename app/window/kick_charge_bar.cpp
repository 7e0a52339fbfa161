/*
 * Shows how far a kick is charged by asking the keyboard player each frame and setting the width
 * of a fill inside a dark backing. Build makes canvas, backing and fill once and keeps references
 * to the canvas and the fill. LateUpdate then takes a single number from KeyboardPlayer::Charge,
 * whose sign decides whether the canvas is active and whose size decides the width. shown() and
 * filled() read the UI objects back instead of keeping a copy.
 */
#include "app/window/kick_charge_bar.h"

#include <algorithm>

#include "app/window/keyboard_player.h"
#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {
const Color kBack{0.f, 0.f, 0.f, 0.6f};
const Color kFill{1.f, 0.75f, 0.1f, 1.f};
constexpr float kFromBottom = 150.f;  // under the view's middle, above the dwell slider

GameObject* Bar(const char* name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                Color c) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->Place(anchor, at, size);
  go->AddComponent<Image>(c)->raycastTarget = false;
  return go;
}
}  // namespace

KickChargeBar* KickChargeBar::Create(const KeyboardPlayer* keys) {
  GameObject* go = GameObject::Create("KickChargeBar");
  DontDestroyOnLoad(go);
  auto* bar = go->AddComponent<KickChargeBar>();
  // The pointer is borrowed, so the keyboard player has to outlive this object, which stays across
  // scene loads.
  bar->keys = keys;
  bar->Build();
  return bar;
}

void KickChargeBar::Build() {
  GameObject* canvas = GameObject::Create("KickChargeCanvas", transform());
  auto* c = canvas->AddComponent<Canvas>();
  c->referenceHeight = 720;
  c->sortingOrder = kSortingOrder;
  canvas->AddComponent<RectTransform>();
  // The backing is 4 pixels larger than the full fill each way, 244 x 18, and the fill starts 2
  // pixels in, which leaves an even border of 2.
  GameObject* back = Bar("KickChargeBack", canvas->transform(), {0.5f, 0.f}, {0, kFromBottom},
                         {kWidth + 4, kHeight + 4}, kBack);
  // The fill grows from the bar's left end: anchored there, its pivot on its left edge.
  GameObject* fill =
      Bar("KickChargeFill", back->transform(), {0.f, 0.5f}, {2, 0}, {0, kHeight}, kFill);
  fill_ = fill->GetComponent<RectTransform>();
  fill_->pivot = {0.f, 0.5f};
  canvas_ = canvas;
  canvas->SetActive(false);
}

void KickChargeBar::LateUpdate() {
  // The time has to come from the same clock as the `now` given to KeyboardPlayer::Poll, as the
  // charge is the difference between the two.
  const float charge = keys ? keys->Charge(Time::unscaledTime()) : -1.f;
  if (GameObject* c = canvas_.get())
    if (c->activeSelf() != (charge >= 0)) c->SetActive(charge >= 0);
  // The clamp turns the -1 of "no key held" into an empty bar instead of a negative width. A
  // charge of 0.25 gives 60 of the 240 pixels.
  if (RectTransform* f = fill_.get()) f->sizeDelta.x = kWidth * std::clamp(charge, 0.f, 1.f);
}

bool KickChargeBar::shown() const {
  const GameObject* c = canvas_.get();
  return c && c->activeSelf();
}

float KickChargeBar::filled() const {
  const RectTransform* f = fill_.get();
  return f ? f->sizeDelta.x / kWidth : 0.f;
}
