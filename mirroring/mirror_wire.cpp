#include "mirroring/mirror_wire.h"

#include <cmath>
#include <cstring>

namespace MirrorWire {
namespace {
void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void PutFloat(uint8_t*& p, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(p, v);
  p += 4;
}
float GetFloat(const uint8_t*& p) {
  const uint32_t v = GetU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  p += 4;
  return f;
}
// Close enough to unit length to be a rotation once normalised.
constexpr float kUnitTolerance = 0.1f;
}  // namespace

void WritePacketNumber(uint8_t* out, int32_t number) { PutU32(out, static_cast<uint32_t>(number)); }

void WriteRecord(uint8_t* out, size_t i, const Record& r) {
  uint8_t* p = out + RecordOffset(i);
  for (float f : {r.pos.x, r.pos.y, r.pos.z, r.rot.x, r.rot.y, r.rot.z, r.rot.w, r.scale.x,
                  r.scale.y, r.scale.z})
    PutFloat(p, f);
  *p = r.active ? 1 : 0;
}

std::optional<int32_t> ReadPacketNumber(const uint8_t* data, size_t length) {
  if (length < kHeaderSize) return std::nullopt;
  return static_cast<int32_t>(GetU32(data));
}

size_t WholeRecords(size_t length) {
  return length < kHeaderSize ? 0 : (length - kHeaderSize) / kRecordSize;
}

Record ReadRecord(const uint8_t* data, size_t i) {
  const uint8_t* p = data + RecordOffset(i);
  Record r;
  r.pos.x = GetFloat(p);
  r.pos.y = GetFloat(p);
  r.pos.z = GetFloat(p);
  r.rot.x = GetFloat(p);
  r.rot.y = GetFloat(p);
  r.rot.z = GetFloat(p);
  r.rot.w = GetFloat(p);
  r.scale.x = GetFloat(p);
  r.scale.y = GetFloat(p);
  r.scale.z = GetFloat(p);
  r.active = *p != 0;
  return r;
}

bool Accepts(int32_t last, int32_t number) {
  const auto d = static_cast<int32_t>(static_cast<uint32_t>(number) - static_cast<uint32_t>(last));
  return d > 0 || d < -kRestartWindow;
}

bool Usable(const Record& r) {
  for (float f : {r.pos.x, r.pos.y, r.pos.z, r.rot.x, r.rot.y, r.rot.z, r.rot.w, r.scale.x,
                  r.scale.y, r.scale.z})
    if (!std::isfinite(f)) return false;
  const float length =
      std::sqrt(r.rot.x * r.rot.x + r.rot.y * r.rot.y + r.rot.z * r.rot.z + r.rot.w * r.rot.w);
  return std::fabs(length - 1.f) <= kUnitTolerance;
}
}  // namespace MirrorWire
