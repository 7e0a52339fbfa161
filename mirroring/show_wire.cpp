/*
 * Packs and unpacks the show datagram byte by byte, so the layout doesn't depend on the machine's
 * byte order. Every typed write ends in Reserve, which checks the room before it moves at_, so a
 * write that fails changes nothing. A section is written as Begin, payload, End, one at a time.
 * Reading mirrors this: Header first, then Next until it returns false.
 */
#include "mirroring/show_wire.h"

#include <bit>
#include <cstring>

namespace ShowWire {
bool IsShow(const uint8_t* data, size_t length) {
  return length >= kHeaderSize && std::memcmp(data + 4, kTag, sizeof kTag) == 0;
}

uint32_t Hash(uint32_t h, std::string_view bytes) {
  for (char c : bytes) {
    // Where char is signed, byte 0xC3 would widen to 0xFFFFFFC3 and flip the upper bits too; the
    // cast prevents that.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// --- writer -----------------------------------------------------------------------------------

bool Writer::Header(int32_t number, uint32_t signature, std::string_view scene) {
  at_ = 0;
  if (scene.size() > kMaxSceneName || capacity_ < kHeaderSize + scene.size()) return false;
  // Unsigned arithmetic wraps instead of overflowing: number 5 is written as 0xFFFFFFAB (-85), and
  // the reader's addition of 90 gives 5 again.
  U32(static_cast<uint32_t>(number) - static_cast<uint32_t>(kBehind));
  Bytes(kTag, sizeof kTag);
  U8(kVersion);
  U32(signature);
  U8(static_cast<uint8_t>(scene.size()));
  return Bytes(scene.data(), scene.size());
}

bool Writer::Begin(Section kind) {
  if (room() < 3) return false;
  sectionAt_ = at_;
  U8(static_cast<uint8_t>(kind));
  U16(0);
  return true;
}

void Writer::End() {
  // The 3 bytes are the kind and the length itself. A payload of 300 is stored as 0x2C, 0x01.
  const size_t n = at_ - sectionAt_ - 3;
  out_[sectionAt_ + 1] = static_cast<uint8_t>(n);
  out_[sectionAt_ + 2] = static_cast<uint8_t>(n >> 8);
}

uint8_t* Writer::Reserve(size_t n) {
  if (room() < n) return nullptr;
  uint8_t* p = out_ + at_;
  at_ += n;
  return p;
}

bool Writer::U8(uint8_t v) { return Bytes(&v, 1); }

bool Writer::U16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return Bytes(b, 2);
}

bool Writer::U32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return Bytes(b, 4);
}

bool Writer::F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }

bool Writer::Bytes(const void* data, size_t n) {
  uint8_t* p = Reserve(n);
  if (!p) return false;
  if (n) std::memcpy(p, data, n);
  return true;
}

// --- reader -----------------------------------------------------------------------------------

bool Reader::Header(int32_t& number, uint32_t& signature, std::string_view& scene) {
  at_ = 0;
  if (!IsShow(data_, length_)) return false;
  uint32_t n = 0;
  uint8_t version = 0, nameLength = 0;
  // Needs no check, nor does the tag: IsShow has already made sure that the whole fixed header is
  // there.
  U32(n);
  Bytes(sizeof kTag);
  if (!U8(version) || version != kVersion || !U32(signature) || !U8(nameLength)) return false;
  const uint8_t* name = nameLength <= kMaxSceneName ? Bytes(nameLength) : nullptr;
  if (!name) return false;
  number = static_cast<int32_t>(n + static_cast<uint32_t>(kBehind));
  // Points into the datagram, so the name is valid only as long as those bytes are.
  scene = {reinterpret_cast<const char*>(name), nameLength};
  return true;
}

bool Reader::Next(uint8_t& kind, Reader& payload) {
  uint16_t n = 0;
  if (!U8(kind) || !U16(n)) return false;
  const uint8_t* p = Bytes(n);
  if (!p) return false;
  // The payload gets its own bounds, and this reader already stands behind it, so a caller may
  // skip an unknown kind or leave a section half read.
  payload = Reader(p, n);
  return true;
}

const uint8_t* Reader::Bytes(size_t n) {
  // Compares with what is left rather than adding n to at_, a sum that could wrap.
  if (left() < n) return nullptr;
  const uint8_t* p = data_ + at_;
  at_ += n;
  return p;
}

bool Reader::U8(uint8_t& v) {
  const uint8_t* p = Bytes(1);
  if (p) v = p[0];
  return p != nullptr;
}

bool Reader::U16(uint16_t& v) {
  const uint8_t* p = Bytes(2);
  if (p) v = static_cast<uint16_t>(p[0] | p[1] << 8);
  return p != nullptr;
}

bool Reader::U32(uint32_t& v) {
  const uint8_t* p = Bytes(4);
  if (p)
    v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return p != nullptr;
}

bool Reader::F32(float& v) {
  uint32_t u = 0;
  if (!U32(u)) return false;
  v = std::bit_cast<float>(u);
  return true;
}
}  // namespace ShowWire
