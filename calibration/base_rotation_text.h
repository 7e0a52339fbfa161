// The stored form of a room base rotation: the Base64 text (standard alphabet, with padding)
// of 16 bytes, the floats x, y, z, w of the rotation, each 32-bit IEEE-754 little-endian.
// Only the yaw of a stored rotation is used.
//
// The text comes from outside (a configuration value kept across runs): Decode accepts it only
// when it is Base64 of at least 16 bytes whose first four floats are finite and make a rotation
// (of unit length, within 0.001); anything else is refused with a reason.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/math/vecmath.h"

// A stored base rotation that was refused (the estimators' loading throws it).
class StoredRotationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace BaseRotationText {
std::string Encode(const Quaternion& rotation);

struct Decoded {
  bool ok = false;
  Quaternion yaw{1, 0, 0, 0};  // the stored rotation's yaw alone (when ok)
  std::string error;           // why the text was refused (when not ok)
};
Decoded Decode(std::string_view text);

// The rotation about the vertical axis by the yaw (the Y Euler angle) of `rotation`.
Quaternion YawOf(const Quaternion& rotation);
// "(x, y, z, w)" with five decimals.
std::string Text(const Quaternion& rotation);
}  // namespace BaseRotationText
