// The values inside a recording whose framing and checksum are right: the input is a list of
// records (u8 type, u16 length, payload), which the target frames as a version 3 file and
// closes with a correct end record, so the fuzzer reaches the reader's value checks. A file is
// either refused with RecordingError or holds only what the game can play.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/player/recording.h"

namespace {
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool Unit(const Quaternion& q) {
  const double n = std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y +
                             double(q.z) * q.z);
  return std::fabs(n - 1) <= Recording::kUnitTolerance;
}

bool Within(const Vector3& v, float reach) {
  return std::fabs(v.x) <= reach && std::fabs(v.y) <= reach && std::fabs(v.z) <= reach;
}

void Check(const Recording& r) {
  if (r.frames.empty()) std::abort();
  int32_t last = -1;
  for (const EngineFrameRecord& f : r.frames) {
    if (f.frameCount <= last || !Unit(f.headRotation)) std::abort();
    if (!Within(f.headPosition, Recording::kSceneReach)) std::abort();
    if (!(f.time >= 0 && f.time <= Recording::kMaxSeconds)) std::abort();
    last = f.frameCount;
  }
  for (const SensorFrameRecord& s : r.sensor)
    for (const nuitrack::SimUser& u : s.users)
      for (const nuitrack::SimBodyJoint& j : u.joints)
        if (!Within(j.position, Recording::kSensorReach) || !Unit(j.orientation) ||
            !(j.confidence >= 0 && j.confidence <= 1))
          std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file("VRFREC\r\n", 8);
  Put32(file, Recording::kVersion);
  const double fps = 30;
  file.append(reinterpret_cast<const char*>(&fps), 8);
  uint32_t records = 0;
  for (size_t at = 0; at + 3 <= size; ++records) {
    const char type = static_cast<char>(data[at]);
    size_t len = data[at + 1] | (size_t(data[at + 2]) << 8);
    at += 3;
    len = std::min(len, size - at);
    file += type;
    Put32(file, static_cast<uint32_t>(len));
    file.append(reinterpret_cast<const char*>(data + at), len);
    at += len;
  }
  std::string end;
  Put32(end, records);
  Put32(end, Crc32(0, file.data(), file.size()));
  file += 'E';
  Put32(file, 8);
  file += end;
  Recording r;
  try {
    r = ParseRecording(file, "fuzz");
  } catch (const RecordingError&) {
    return 0;
  }
  Check(r);
  Recording again = ParseRecording(SerializeRecording(r), "again");
  if (again.frames.size() != r.frames.size() || again.sensor.size() != r.sensor.size())
    std::abort();
  return 0;
}
