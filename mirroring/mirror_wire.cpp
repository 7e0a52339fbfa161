/*
 * Turns the bytes of a datagram into a packet number and records, and judges whether they may be
 * used. Reading and judging are separate: ReadRecord takes whatever bits it finds, so a caller
 * first bounds the index with WholeRecords and then asks Usable before applying the pose.
 */
#include "mirroring/mirror_wire.h"

#include <bit>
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

// The record's ten floats in wire order, read as a block on a little-endian machine.
constexpr size_t kFloats = 10;
void GetFloats(const uint8_t* in, float (&f)[kFloats]) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(f, in, sizeof f);
  } else {
    for (size_t i = 0; i < kFloats; ++i) f[i] = std::bit_cast<float>(GetU32(in + 4 * i));
  }
}
// Close enough to unit length to be a rotation once normalised.
constexpr float kUnitTolerance = 0.1f;
}  // namespace

void WritePacketNumber(uint8_t* out, int32_t number) { PutU32(out, static_cast<uint32_t>(number)); }

std::optional<int32_t> ReadPacketNumber(const uint8_t* data, size_t length) {
  if (length < kHeaderSize) return std::nullopt;
  return static_cast<int32_t>(GetU32(data));
}

// The header test keeps the unsigned subtraction from wrapping. A record cut off at the end is not
// counted: 100 bytes give 96 / 41 = 2.
size_t WholeRecords(size_t length) {
  return length < kHeaderSize ? 0 : (length - kHeaderSize) / kRecordSize;
}

Record ReadRecord(const uint8_t* data, size_t i) { return ReadRecordAt(data + RecordOffset(i)); }

Record ReadRecordAt(const uint8_t* p) {
  float f[kFloats];
  GetFloats(p, f);
  Record r;
  r.pos = {f[0], f[1], f[2]};
  // The wire carries w last, as f[6], but the constructor takes it first.
  r.rot = Quaternion(f[6], f[3], f[4], f[5]);  // (w, x, y, z)
  r.scale = {f[7], f[8], f[9]};
  r.active = p[4 * kFloats] != 0;
  return r;
}

bool Accepts(int32_t last, int32_t number) {
  // Subtracting as unsigned wraps without signed overflow. After 1000, number 900 gives -100 and
  // is refused, while 5 gives -995 and is accepted as a restart.
  const auto d = static_cast<int32_t>(static_cast<uint32_t>(number) - static_cast<uint32_t>(last));
  return d > 0 || d < -kRestartWindow;
}

bool Usable(const Record& r) {
  for (float f : {r.pos.x, r.pos.y, r.pos.z})
    if (!(std::fabs(f) <= kMaxPosition)) return false;  // also false for NaN
  for (float f : {r.scale.x, r.scale.y, r.scale.z})
    if (!(f >= kMinScale && f <= kMaxScale)) return false;
  for (float f : {r.rot.x, r.rot.y, r.rot.z, r.rot.w})
    if (!std::isfinite(f)) return false;
  // Finite components can still overflow when squared; the length is then infinite and the
  // comparison below fails.
  const float length =
      std::sqrt(r.rot.x * r.rot.x + r.rot.y * r.rot.y + r.rot.z * r.rot.z + r.rot.w * r.rot.w);
  return std::fabs(length - 1.f) <= kUnitTolerance;
}
}  // namespace MirrorWire
