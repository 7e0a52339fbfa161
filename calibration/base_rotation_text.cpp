/*
 * Turns a rotation into Base64 text and back, refusing text that does not hold one. Encode lays
 * the four floats out through PutFloat and passes the bytes to ToBase64; Decode goes the other way
 * through FromBase64 and GetFloat, then tests byte count, finiteness and length in that order and
 * returns at the first failure with its reason. A successful Decode ends in YawOf, so pitch and
 * roll written by Encode do not come back.
 */
#include "calibration/base_rotation_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr double kUnitTolerance = 1e-3;  // of a stored rotation's length
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Packs three bytes into a 24-bit number and cuts it into four 6-bit indices. The 16 bytes of a
// rotation make six groups, the last holding one byte, so the text is 24 characters ending in
// "==".
std::string ToBase64(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (i + 1 < n) v |= uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < n) v |= bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kAlphabet[v & 63] : '=';
  }
  return out;
}

// Strict Base64: blanks are skipped, the rest must be whole groups of four with padding only
// at the end. False for anything else.
bool FromBase64(std::string_view text, std::vector<uint8_t>& out) {
  std::string chars;
  for (char c : text)
    if (!IsBlank(c)) chars += c;
  if (chars.size() % 4 != 0) return false;
  for (size_t i = 0; i < chars.size(); i += 4) {
    const bool last = i + 4 == chars.size();
    int pad = 0;
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = chars[i + k];
      if (c == '=') {
        // One byte already needs two characters, so padding can stand in the third or fourth place
        // of the last group and nowhere else.
        if (!last || k < 2) return false;
        ++pad;
        v <<= 6;
        continue;
      }
      int s = Sextet(c);
      if (s < 0 || pad > 0) return false;
      v = (v << 6) | uint32_t(s);
    }
    out.push_back(uint8_t(v >> 16));
    if (pad < 2) out.push_back(uint8_t(v >> 8));
    if (pad < 1) out.push_back(uint8_t(v));
  }
  return true;
}

void PutFloat(float f, uint8_t* at) {
  uint32_t u;
  // 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F whatever the machine's own byte
  // order, because the bytes come from shifts.
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(u >> (8 * i));
}

float GetFloat(const uint8_t* at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(at[i]) << (8 * i);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
}  // namespace

namespace BaseRotationText {

std::string Encode(const Quaternion& q) {
  uint8_t bytes[16];
  const float parts[4] = {q.x, q.y, q.z, q.w};
  for (int i = 0; i < 4; ++i) PutFloat(parts[i], bytes + 4 * i);
  return ToBase64(bytes, sizeof bytes);
}

Decoded Decode(std::string_view text) {
  Decoded d;
  std::vector<uint8_t> bytes;
  if (!FromBase64(text, bytes)) {
    d.error = "not Base64";
    return d;
  }
  // Empty or blank text passes FromBase64 with no bytes and is refused here; bytes beyond the
  // sixteenth are ignored.
  if (bytes.size() < 16) {
    d.error = "decodes to " + std::to_string(bytes.size()) + " bytes, fewer than 16";
    return d;
  }
  const float x = GetFloat(&bytes[0]), y = GetFloat(&bytes[4]), z = GetFloat(&bytes[8]),
              w = GetFloat(&bytes[12]);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w)) {
    d.error = "holds a number that is not finite";
    return d;
  }
  // In double: the square of a large float would overflow.
  const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
  if (!(len > 1e-6)) {
    d.error = "holds no rotation";
    return d;
  }
  if (std::fabs(len - 1) > kUnitTolerance) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", len);
    d.error = std::string("holds a rotation that is not of unit length (") + buf + ")";
    return d;
  }
  // The constructor takes w first, though the stored order is x, y, z, w. Dividing by len removes
  // the length error the tolerance let through.
  const Quaternion q(float(w / len), float(x / len), float(y / len), float(z / len));
  d.yaw = YawOf(q);
  d.ok = true;
  return d;
}

Quaternion YawOf(const Quaternion& rotation) {
  return Quat::Euler(0, Quat::EulerAngles(rotation).y, 0);
}

std::string Text(const Quaternion& q) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
  return buf;
}

}  // namespace BaseRotationText
