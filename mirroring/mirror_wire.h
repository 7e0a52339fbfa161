// The mirroring datagram: a signed 32-bit packet number, then one 41-byte record per
// synchronised object (world position, world rotation x y z w, local scale, active flag), all
// little-endian, floats in IEEE 754 single precision. Objects are known only by their index.
#pragma once

#include <cstddef>
#include <cstdint>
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
void WriteRecord(uint8_t* out, size_t i, const Record& r);
// The packet number of a datagram, or nullopt when it is shorter than the header.
std::optional<int32_t> ReadPacketNumber(const uint8_t* data, size_t length);
// How many records lie completely inside a datagram of that length.
size_t WholeRecords(size_t length);
// Record i; the caller checks i < WholeRecords(length).
Record ReadRecord(const uint8_t* data, size_t i);

// Whether packet `number` is newer than `last` (the last accepted): d = number - last, counted
// as the player's 32-bit counter does (wrapping), is accepted when d > 0 or d < -180.
bool Accepts(int32_t last, int32_t number);
// Whether a received record can be applied: positions and scales finite and within a
// thousand kilometres (or a factor of a million), scales zero or at least a millionth, and
// the rotation finite and close to unit length (a zero or badly scaled quaternion is no
// rotation).
bool Usable(const Record& r);
}  // namespace MirrorWire
