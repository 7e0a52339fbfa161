// The show datagram: what a spectator needs beside the transforms (the scene, the shown
// objects' flags, looks and texts, the particle bursts, the sounds, and the records of objects
// beyond the transform datagram's 99). The player sends it on the same socket right after each
// transform datagram. Its first four bytes are that datagram's packet number less kBehind: a
// viewer that reads only transform datagrams takes it for one older than the last it accepted
// and drops it, even when up to kBehind transform datagrams before it were lost. Little-endian.
//
//   0  4  packet number of the transform datagram sent just before, less kBehind
//   4  4  tag "VF" C0 7F (read as the first record's position x: a NaN, which no record holds)
//   8  1  version (1)
//   9  4  signature of the two devices' object lists (ListSignature)
//  13  1  length L of the scene's name (at most kMaxSceneName)
//  14  L  the scene's name
//  then sections, each: 1 byte kind, 2 bytes payload length, the payload.
//
// Reader and Writer check every length against the datagram: a reader never reads past its
// end, a writer never writes past its buffer (it reports the lack of room instead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ShowWire {
inline constexpr uint8_t kTag[4] = {'V', 'F', 0xC0, 0x7F};
inline constexpr uint8_t kVersion = 1;
// How far behind its transform datagram a show datagram's number is written: inside the 180 a
// transform reader counts as old (MirrorWire::kRestartWindow), as far back as that allows.
inline constexpr int32_t kBehind = 90;
inline constexpr size_t kHeaderSize = 14;
inline constexpr size_t kMaxSceneName = 64;
// The most a show datagram holds (a loopback or local network carries it in fragments).
inline constexpr size_t kMaxLength = 16384;

enum class Section : uint8_t {
  kFlags = 1,    // u16 first, u16 count, count bytes (bit 0 active, bit 1 renderer shown)
  kLooks = 2,    // u16 first, u16 count, count x (RGBA8 colour, u8 texture)
  kTexts = 3,    // u16 count, count x (u16 text index, u16 length, the bytes)
  kBursts = 4,   // u16 first, u16 count, count x u8 (plays, counted modulo 256)
  kSounds = 5,   // u8 count, count x (u32 serial, u8 name length, name, f32 volume, f32 pitch)
  kRecords = 6,  // u16 first object index, u16 count, count x 41-byte transform record
};

// Whether a datagram is a show datagram (long enough for the header and tagged).
bool IsShow(const uint8_t* data, size_t length);

// FNV-1a over bytes, to sign the object lists: equal lists sign alike.
uint32_t Hash(uint32_t h, std::string_view bytes);
inline constexpr uint32_t kHashStart = 2166136261u;

class Writer {
 public:
  // Writes into out[0, capacity); borrowed.
  Writer(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}
  // The header; false when the buffer is too small or the name too long.
  bool Header(int32_t number, uint32_t signature, std::string_view scene);
  // Opens a section (kind and a length patched by End); false without room for it.
  bool Begin(Section kind);
  void End();
  bool U8(uint8_t v);
  bool U16(uint16_t v);
  bool U32(uint32_t v);
  bool F32(float v);
  bool Bytes(const void* data, size_t n);
  // Returns room for n bytes to be filled by the caller (null without room).
  uint8_t* Reserve(size_t n);
  size_t length() const { return at_; }
  size_t room() const { return capacity_ - at_; }
  void PatchU8(size_t at, uint8_t v) { out_[at] = v; }
  // Overwrites two bytes written before at `at` (a count known only at the end).
  void PatchU16(size_t at, uint16_t v) {
    out_[at] = static_cast<uint8_t>(v);
    out_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Undoes everything after `length` (a section that did not fit).
  void Rewind(size_t length) { at_ = length; }

 private:
  uint8_t* out_;
  size_t capacity_;
  size_t at_ = 0;
  size_t sectionAt_ = 0;
};

class Reader {
 public:
  Reader() = default;
  // Reads data[0, length); borrowed.
  Reader(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  // The header (false: not a show datagram of this version).
  bool Header(int32_t& number, uint32_t& signature, std::string_view& scene);
  // The next section's kind and payload; false at the end or when a length overruns.
  bool Next(uint8_t& kind, Reader& payload);
  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool F32(float& v);
  // n bytes in place; null when fewer are left.
  const uint8_t* Bytes(size_t n);
  size_t left() const { return length_ - at_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t length_ = 0;
  size_t at_ = 0;
};
}  // namespace ShowWire
