// The stored room base rotation read back: any text is either refused with a reason or gives
// a finite, unit, yaw-only rotation that encodes and decodes to itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calibration/base_rotation_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const BaseRotationText::Decoded d = BaseRotationText::Decode(text);
  if (!d.ok) {
    if (d.error.empty()) std::abort();
    return 0;
  }
  const Quaternion q = d.yaw;
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
    std::abort();
  if (std::fabs(q.x) > 1e-5f || std::fabs(q.z) > 1e-5f) std::abort();
  if (std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1.f) > 1e-4f) std::abort();
  const BaseRotationText::Decoded again = BaseRotationText::Decode(BaseRotationText::Encode(q));
  if (!again.ok || Quat::Angle(again.yaw, q) > 0.01f) std::abort();
  return 0;
}
