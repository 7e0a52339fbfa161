#include "scenes/gaze_reticle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "flow/button_pusher_control.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "scenes/gaze_buttons.h"
#include "scenes/ui_parts.h"

namespace {
const Vector2 kCentre{0.5f, 0.5f};

Image* Mark(const char* name, Transform* parent, Vector2 at, float size, Color c) {
  Image* img = UiParts::Panel(name, parent, kCentre, at, {size, size}, c)->GetComponent<Image>();
  img->raycastTarget = false;
  return img;
}

// Most of the way towards white, so dark and bright buttons both show that they are aimed at.
constexpr float kLight = 0.6f;
Color Lit(Color c) {
  auto up = [](float v) { return v + (1.f - v) * kLight; };
  return {up(c.r), up(c.g), up(c.b), c.a};
}
}  // namespace

void GazeReticle::Start() {
  canvas_ = UiParts::Canvas("ReticleCanvas");
  canvas_->GetComponent<Canvas>()->sortingOrder = kSortingOrder;
  Transform* root = canvas_->transform();
  // A dark rim under the dot keeps it visible on the white captions and the sky.
  Mark("ReticleRim", root, {0, 0}, 10, {0.f, 0.f, 0.f, 0.6f});
  Mark("ReticleDot", root, {0, 0}, 6, kDot);
  for (int i = 0; i < kTicks; ++i) {
    // Clockwise from the top, like a clock's hand.
    const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kTicks;
    ring_[static_cast<size_t>(i)] = Mark(
        "ReticleTick", root, {kRingRadius * std::sin(a), kRingRadius * std::cos(a)}, 4, kTickIdle);
  }
}

float GazeReticle::progress() const {
  if (!gaze || gaze->maxtime <= 0.f) return 0.f;
  return std::clamp(1.f - gaze->time / gaze->maxtime, 0.f, 1.f);
}

void GazeReticle::LateUpdate() {
  // A developer view looks from elsewhere: the mark would point at nothing there.
  const bool on = gaze && gaze->isActiveAndEnabled() && !Camera::developerView();
  if (canvas_ && canvas_->activeSelf() != on) canvas_->SetActive(on);
  GameObject* aimed = on ? gaze->aimed() : nullptr;
  if (aimed && aimed->layer != GazeButtons::kPressableLayer) aimed = nullptr;
  if (aimed != lit_.get()) Light(aimed);
  const int done = static_cast<int>(std::floor(progress() * kTicks + 0.5f));
  for (int i = 0; i < kTicks; ++i)
    if (Image* tick = ring_[static_cast<size_t>(i)].get())
      tick->color = i < done ? kTickDone : kTickIdle;
}

void GazeReticle::Light(GameObject* aimed) {
  Unlight();
  auto* box = aimed ? aimed->GetComponent<MeshRenderer>() : nullptr;
  if (!box) return;
  lit_ = aimed;
  litColor_ = box->material()->color();
  box->material()->SetColor(Lit(litColor_));
}

void GazeReticle::Unlight() {
  if (GameObject* was = lit_.get())
    if (auto* box = was->GetComponent<MeshRenderer>()) box->material()->SetColor(litColor_);
  lit_ = nullptr;
}

void GazeReticle::OnDestroy() { Unlight(); }
