// The mirroring datagram: a signed 32-bit packet number, then one 41-byte record per
// synchronised object (world position, world rotation x y z w, local scale, active flag), all
// little-endian, floats in IEEE 754 single precision. Objects are known only by their index.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/math/vecmath.h"

namespace MirrorWire {
inline constexpr size_t kHeaderSize = 4;
inline constexpr size_t kRecordSize = 41;
inline constexpr size_t MAX_BUFFER_SIZE = 4096;
inline constexpr size_t kMaxObjects = (MAX_BUFFER_SIZE - kHeaderSize) / kRecordSize;  // 99
// A packet number at most this far behind the last accepted one is old; further behind, the
// player has started counting again.
inline constexpr int32_t kRestartWindow = 180;

struct Record {
  Vector3 pos{0.f};
  Quaternion rot{1.f, 0.f, 0.f, 0.f};
  Vector3 scale{1.f};
  bool active = true;
};

constexpr size_t DatagramLength(size_t objects) { return kHeaderSize + kRecordSize * objects; }
constexpr size_t RecordOffset(size_t i) { return kHeaderSize + kRecordSize * i; }

void WritePacketNumber(uint8_t* out, int32_t number);
// Writes record i. Inline and field by field, so that the packer's values are stored straight
// into the datagram (a record first built on the stack and copied as a block is read back
// wider than it was written, which stalls).
inline void WriteRecord(uint8_t* out, size_t i, const Record& r);
// The same at `at` (the first of kRecordSize bytes).
inline void WriteRecordAt(uint8_t* at, const Record& r);
// The packet number of a datagram, or nullopt when it is shorter than the header.
std::optional<int32_t> ReadPacketNumber(const uint8_t* data, size_t length);
// How many records lie completely inside a datagram of that length.
size_t WholeRecords(size_t length);
// Record i; the caller checks i < WholeRecords(length).
Record ReadRecord(const uint8_t* data, size_t i);
// The record in the kRecordSize bytes at `at`.
Record ReadRecordAt(const uint8_t* at);

// Whether packet `number` is newer than `last` (the last accepted): d = number - last, counted
// as the player's 32-bit counter does (wrapping), is accepted when d > 0 or d < -180.
bool Accepts(int32_t last, int32_t number);
// What a pitch holds: positions within kMaxPosition metres of the origin (the play scenes lie
// within 100 m of it); local scales from kMinScale to kMaxScale (the scenes' own objects use
// 0.01 to 50).
inline constexpr float kMaxPosition = 500.f;
inline constexpr float kMinScale = 1e-3f;
inline constexpr float kMaxScale = 100.f;
// Whether a received record can be applied: positions finite and within kMaxPosition, scales
// positive and within [kMinScale, kMaxScale], and the rotation finite and close to unit length
// (a zero or badly scaled quaternion is no rotation). Whether the pose it makes is sound down
// the hierarchy is the applier's to check (SyncManager::FixedUpdate).
bool Usable(const Record& r);

namespace detail {
inline void PutFloat(uint8_t* p, float v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    const auto u = std::bit_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(u >> (8 * k));
  }
}
}  // namespace detail

inline void WriteRecord(uint8_t* out, size_t i, const Record& r) {
  WriteRecordAt(out + RecordOffset(i), r);
}

inline void WriteRecordAt(uint8_t* p, const Record& r) {
  const float f[] = {r.pos.x, r.pos.y, r.pos.z,   r.rot.x,   r.rot.y,
                     r.rot.z, r.rot.w, r.scale.x, r.scale.y, r.scale.z};
  for (size_t k = 0; k < std::size(f); ++k) detail::PutFloat(p + 4 * k, f[k]);
  p[4 * std::size(f)] = r.active ? 1 : 0;
}
}  // namespace MirrorWire
