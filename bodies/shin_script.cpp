/*
 * Places the object midway between knee and foot, with the segment child stretched over the gap.
 * Start takes the body and calls Span once to snap into place; afterwards each physics step calls
 * it with interpolate set, which moves the object through place_ and turns the body with
 * MoveRotation.
 */
#include "bodies/shin_script.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace {
const Quaternion kAlongY = Quat::Euler(90, 0, 0);  // local y onto the look direction
}

void ShinScript::Start() {
  rb = gameObject()->GetComponentInChildren<Rigidbody>(true);
  Span(false);
}

void ShinScript::FixedUpdate() { Span(true); }

void ShinScript::Span(bool interpolate) {
  if (!Knee || !Foot) return;
  Transform* segment = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
  const Vector3 knee = Knee->transform()->position();
  const Vector3 v = knee - Foot->transform()->position();
  const float length = Vec3::Magnitude(v);
  // Too short to give LookRotation a usable direction, so the last pose stays.
  if (length <= 0.01f) {
    if (interpolate && segment) segment->gameObject()->SetActive(false);
    return;
  }
  if (segment) {
    const Vector3 s = segment->localScale();
    SetLocalScaleIfChanged(segment, {s.x, length, s.z});
    if (!segment->gameObject()->activeSelf()) segment->gameObject()->SetActive(true);
  }
  const Vector3 middle = knee - v * 0.5f;
  const Quaternion along = Quat::LookRotation(v) * kAlongY;
  if (interpolate) {
    // At a 0.02 s step the product is 40, clamped to 1, so the object reaches the middle at once;
    // only a step under 0.0005 s would leave it short.
    const float t = std::min(1.f, Time::fixedDeltaTime() * 2000.f);
    place_.Set(transform(), Vec3::LerpUnclamped(transform()->position(), middle, t));
    if (rb)
      rb->MoveRotation(along);
    else
      transform()->SetRotation(along);
  } else if (rb) {
    rb->SetPosition(middle);
    rb->SetRotation(along);
  } else {
    transform()->SetPositionAndRotation(middle, along);
  }
}
