/*
 * Writes, checks and replays recordings of what the sensor and the engine saw. A file is a header
 * (magic, version, sensor rate), then records of one type byte, a length and a payload, and last
 * an 'E' record with the record count and a checksum. RecordingWriter builds it through Out and
 * the payload functions, buffering in memory; ParseRecording reads it through In, which throws
 * RecordingError with the byte position at the first fault. RecordingSource feeds the writer while
 * passing a live source through, and ReplaySource later serves the same users by frame index. Each
 * change to a payload function needs its match in the reader.
 */
#include "app/player/recording.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/engine/file_read.h"

namespace {

// The closing bytes 13 and 10 make a file fail the magic test once its line ends have been
// converted as if it were text.
constexpr char kMagic[8] = {'V', 'R', 'F', 'R', 'E', 'C', '\r', '\n'};
// Eight 4-byte floats: three for position, four for orientation, one for confidence. ReadSensor
// compares record lengths with these sizes, so they must follow SensorPayload.
constexpr size_t kJointBytes = 8 * 4;
constexpr size_t kUserBytes = 4 + 1 + nuitrack::kJointCount * kJointBytes;
// Caps on what a record may declare, checked before anything is kept for it.
constexpr uint32_t kMaxUsers = 16;
constexpr uint32_t kMaxPresses = 64;
constexpr uint32_t kMaxNameBytes = 256;
constexpr uint8_t kMaxTouches = EngineFrameRecord::kMaxTouches;
constexpr double kMaxFps = 1000;
constexpr size_t kFlushBytes = size_t{64} << 10;  // the writer hands the file this much at once

// --- little-endian writing ---------------------------------------------------------------
struct Out {
  std::string b;
  template <class T>
  void Raw(T v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    // Files are little-endian, so a big-endian machine turns the bytes round here and again in
    // In::Raw.
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    b.append(reinterpret_cast<const char*>(bytes), sizeof(T));
  }
  void U8(uint8_t v) { Raw(v); }
  void U32(uint32_t v) { Raw(v); }
  void I32(int32_t v) { Raw(v); }
  void I64(int64_t v) { Raw(v); }
  void F32(float v) { Raw(v); }
  void F64(double v) { Raw(v); }
  void V3(const Vector3& v) { F32(v.x), F32(v.y), F32(v.z); }
  // The order is w, x, y, z; In::Q reads it back the same way.
  void Q(const Quaternion& q) { F32(q.w), F32(q.x), F32(q.y), F32(q.z); }
};

// --- reading with positions for the messages -----------------------------------------------
struct In {
  // The bytes and the source name are held by reference and must outlive the reader. pos stays at
  // or below end, so end - pos cannot wrap round.
  const std::string& b;
  size_t pos;
  size_t end;
  const std::string& source;
  std::string where;  // "in record 3 ('S')"

  [[noreturn]] void Fail(const std::string& what, size_t at) const {
    throw RecordingError(source + ": " + what + " at byte " + std::to_string(at) +
                         (where.empty() ? "" : " " + where));
  }
  void Need(size_t n) const {
    // Comparing with what is left, rather than adding n to pos, cannot overflow however large a
    // length the file declares.
    if (end - pos < n)
      Fail("cut short: " + std::to_string(n) + " bytes needed, " + std::to_string(end - pos) +
               " left",
           pos);
  }
  template <class T>
  T Raw() {
    Need(sizeof(T));
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, b.data() + pos, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    pos += sizeof(T);
    return v;
  }
  uint8_t U8() { return Raw<uint8_t>(); }
  uint32_t U32() { return Raw<uint32_t>(); }
  int32_t I32() { return Raw<int32_t>(); }
  int64_t I64() { return Raw<int64_t>(); }
  float F32() {
    // Noted before the read, so that the message points at the number's first byte and not past
    // it.
    size_t at = pos;
    float v = Raw<float>();
    if (!std::isfinite(v)) Fail("a number that is not finite", at);
    return v;
  }
  double F64() {
    size_t at = pos;
    double v = Raw<double>();
    if (!std::isfinite(v)) Fail("a number that is not finite", at);
    return v;
  }
  Vector3 V3() {
    // Declared variables are initialised from left to right, which fixes the order of the reads;
    // calls placed as ordinary function arguments would have no fixed order.
    float x = F32(), y = F32(), z = F32();
    return {x, y, z};
  }
  Quaternion Q() {
    float w = F32(), x = F32(), y = F32(), z = F32();
    return {w, x, y, z};
  }
  // A number in [lo, hi], read as F32 or F64.
  template <class T>
  T Within(T (In::*read)(), double lo, double hi, const std::string& what) {
    const size_t at = pos;
    const T v = (this->*read)();
    // Both bounds are allowed: a confidence of 1 passes, 1.5 fails. The negated form would refuse
    // NaN as well.
    if (!(v >= lo && v <= hi))
      Fail(what + " out of range (" + Num(lo) + " to " + Num(hi) + ")", at);
    return v;
  }
  // A point no further than `reach` metres on any axis.
  Vector3 Point(float reach, const std::string& what) {
    const size_t at = pos;
    const Vector3 v = V3();
    if (!(std::fabs(v.x) <= reach && std::fabs(v.y) <= reach && std::fabs(v.z) <= reach))
      Fail(what + " beyond " + Num(reach) + " m", at);
    return v;
  }
  // A rotation: a quaternion of unit length.
  Quaternion Rotation(const std::string& what) {
    const size_t at = pos;
    const Quaternion q = Q();
    // Computed in double, because squaring a large finite float could overflow to infinity in
    // float.
    const double n =
        std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (!(std::fabs(n - 1) <= Recording::kUnitTolerance))
      Fail(what + " that is not a rotation (length " + Num(n) + ")", at);
    return q;
  }
  static std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
};

// Twenty bytes come first (index, time, user count), then kUserBytes for each user. The number of
// joints is not stored, so changing nuitrack::kJointCount changes the layout.
std::string SensorPayload(const SensorFrameRecord& r) {
  Out o;
  o.I64(r.frame);
  o.F64(r.time);
  o.U32(static_cast<uint32_t>(r.users.size()));
  for (const nuitrack::SimUser& u : r.users) {
    o.I32(u.id);
    o.U8(u.occluded ? 1 : 0);
    for (const nuitrack::SimBodyJoint& j : u.joints) {
      o.V3(j.position);
      o.Q(j.orientation);
      o.F32(j.confidence);
    }
  }
  return o.b;
}

std::string UnpluggedPayload(int64_t frame, double time) {
  Out o;
  o.I64(frame);
  o.F64(time);
  return o.b;
}

// The version picks the layout: the two screen bytes exist from version 3 on. This lets
// SerializeRecording write an older recording back in its own form.
std::string FramePayload(const EngineFrameRecord& r, uint32_t version) {
  Out o;
  o.I32(r.frameCount);
  o.F64(r.time);
  o.V3(r.headPosition);
  o.Q(r.headRotation);
  o.U8(r.quit ? 1 : 0);
  o.U32(static_cast<uint32_t>(r.presses.size()));
  for (const std::string& p : r.presses) {
    o.U32(static_cast<uint32_t>(p.size()));
    o.b += p;
  }
  if (version >= 3) {
    o.U8(r.touches);
    o.U8(r.pointer);
  }
  return o.b;
}

// The prefix is five bytes, one for the type and four for the length, so a 16-byte unplugged
// payload makes a record of 21 bytes. The reader's position sums rely on this.
std::string Record(char type, const std::string& payload) {
  Out o;
  o.U8(static_cast<uint8_t>(type));
  o.U32(static_cast<uint32_t>(payload.size()));
  return o.b + payload;
}

int64_t ReadUnplugged(In& in, uint32_t version, double fps) {
  // The body starts after the five-byte prefix, so pos - 5 is where the record begins.
  if (version < 2) in.Fail("an unplugged-sensor record in a version 1 file", in.pos - 5);
  if (in.end - in.pos != 16) in.Fail("an unplugged-sensor record of the wrong length", in.pos);
  int64_t frame = in.I64();
  if (frame < 0) in.Fail("a negative frame index", in.pos - 8);
  // The frame's own time must be one a recording can hold: it is what a copy writes.
  if (static_cast<double>(frame) / fps > Recording::kMaxSeconds)
    in.Fail("a frame index beyond the longest recording", in.pos - 8);
  // The time is checked but not kept; SerializeRecording works it out again as index divided by
  // rate.
  in.Within(&In::F64, 0, Recording::kMaxSeconds, "a time");
  return frame;
}

SensorFrameRecord ReadSensor(In& in) {
  SensorFrameRecord r;
  r.frame = in.I64();
  if (r.frame < 0) in.Fail("a negative frame index", in.pos - 8);
  r.time = in.Within(&In::F64, 0, Recording::kMaxSeconds, "a time");
  size_t at = in.pos;
  uint32_t n = in.U32();
  if (n > kMaxUsers)
    in.Fail(std::to_string(n) + " users (at most " + std::to_string(kMaxUsers) + ")", at);
  // An exact match is required before the users are allocated, so the loop below uses up the whole
  // record and needs no test for leftover bytes. The cap on n above keeps the product small.
  if (size_t(n) * kUserBytes != in.end - in.pos)
    in.Fail(std::to_string(n) + " users do not fit the record's length", at);
  r.users.resize(n);
  for (nuitrack::SimUser& u : r.users) {
    u.id = in.I32();
    size_t flagAt = in.pos;
    uint8_t occ = in.U8();
    if (occ > 1) in.Fail("a bad occlusion flag", flagAt);
    u.occluded = occ == 1;
    for (nuitrack::SimBodyJoint& j : u.joints) {
      j.position = in.Point(Recording::kSensorReach, "a joint");
      j.orientation = in.Rotation("a joint's orientation");
      j.confidence = in.Within(&In::F32, 0, 1, "a confidence");
    }
  }
  return r;
}

EngineFrameRecord ReadFrame(In& in, uint32_t version) {
  EngineFrameRecord r;
  r.frameCount = in.I32();
  if (r.frameCount < 0) in.Fail("a negative frame count", in.pos - 4);
  r.time = in.Within(&In::F64, 0, Recording::kMaxSeconds, "a time");
  r.headPosition = in.Point(Recording::kSceneReach, "a head position");
  r.headRotation = in.Rotation("a head rotation");
  size_t at = in.pos;
  uint8_t quit = in.U8();
  if (quit > 1) in.Fail("a bad quit flag", at);
  r.quit = quit == 1;
  at = in.pos;
  uint32_t n = in.U32();
  if (n > kMaxPresses)
    in.Fail(std::to_string(n) + " presses (at most " + std::to_string(kMaxPresses) + ")", at);
  for (uint32_t i = 0; i < n; ++i) {
    at = in.pos;
    uint32_t len = in.U32();
    if (len > kMaxNameBytes)
      in.Fail("a name of " + std::to_string(len) + " bytes (at most " +
                  std::to_string(kMaxNameBytes) + ")",
              at);
    // Checked before substr, which would quietly return a shorter name at the end of the data, and
    // could otherwise take bytes from the next record.
    in.Need(len);
    r.presses.push_back(in.b.substr(in.pos, len));
    in.pos += len;
  }
  // Older versions end after the presses, so touches and pointer keep their defaults.
  if (version >= 3) {
    at = in.pos;
    r.touches = in.U8();
    if (r.touches > kMaxTouches)
      in.Fail(std::to_string(r.touches) + " fingers (at most " + std::to_string(kMaxTouches) + ")",
              at);
    at = in.pos;
    r.pointer = in.U8();
    // Three flag bits give values from 0 to 7.
    if (r.pointer > 7) in.Fail("a bad pointer state", at);
  }
  if (in.pos != in.end)
    in.Fail(std::string("bytes left over after the ") + (version >= 3 ? "screen" : "presses"),
            in.pos);
  return r;
}

}  // namespace

// Can be continued: passing the previous result as crc gives the same value as one call over the
// joined data, because the inversion on entry undoes the one on return. Start with 0. The writer
// relies on this to sum record by record.
uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // One table entry is a byte value put through eight shift steps. For 128, seven shifts bring
      // the bit down to 1 and the eighth yields 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// --- writer ----------------------------------------------------------------------------------

RecordingWriter::RecordingWriter(const std::string& path, double fps) : path_(path) {
  if (std::string why = file_.Open(path); !why.empty())
    throw RecordingError(path + ": cannot write the recording: " + why);
  open_ = true;
  Out o;
  o.b.append(kMagic, 8);
  o.U32(Recording::kVersion);
  o.F64(fps);
  // The checksum starts with the header, so damage to the version or rate is covered too.
  crc_ = Crc32(0, o.b.data(), o.b.size());
  pending_.reserve(kFlushBytes);
  pending_ += o.b;
}

// Close can throw, and an exception leaving a destructor would end the program. Call Close
// directly to learn of a failure.
RecordingWriter::~RecordingWriter() {
  try {
    Close();
  } catch (const RecordingError&) {
  }
}

// Closes the writer before throwing, so later records are dropped by Emit. The message is kept as
// well, for the next Close to report.
void RecordingWriter::Fail(const std::string& why) {
  open_ = false;
  file_.Discard();
  failure_ = path_ + ": writing the recording failed: " + why;
  throw RecordingError(failure_);
}

void RecordingWriter::Flush() {
  if (std::string why = file_.Write(pending_.data(), pending_.size()); !why.empty()) Fail(why);
  pending_.clear();
}

// The checksum and count are updated as the record is buffered, not when it reaches the file. The
// buffer is tested after the append, so it may exceed kFlushBytes by part of a record.
void RecordingWriter::Emit(char type, const std::string& payload) {
  if (!open_) return;
  std::string rec = Record(type, payload);
  crc_ = Crc32(crc_, rec.data(), rec.size());
  ++records_;
  pending_ += rec;
  if (pending_.size() >= kFlushBytes) Flush();
}

void RecordingWriter::Write(const SensorFrameRecord& r) { Emit('S', SensorPayload(r)); }
void RecordingWriter::Write(const EngineFrameRecord& r) {
  Emit('F', FramePayload(r, Recording::kVersion));
}
void RecordingWriter::WriteUnplugged(int64_t frame, double time) {
  Emit('U', UnpluggedPayload(frame, time));
}

void RecordingWriter::Close() {
  // The stored message is emptied as it is thrown, so a failure is reported once and a later
  // Close, such as the destructor's, returns quietly.
  if (!failure_.empty()) throw RecordingError(std::exchange(failure_, ""));
  if (!open_) return;
  Out o;
  // The end record is left out of both its count and its checksum, as the reader expects.
  o.U32(records_);
  o.U32(crc_);
  pending_ += Record('E', o.b);
  Flush();
  // Cleared before Commit, so that a failed commit is not followed by a second end record on the
  // next Close.
  open_ = false;
  if (std::string why = file_.Commit(); !why.empty())
    throw RecordingError(path_ + ": writing the recording failed: " + why);
}

// --- reader ----------------------------------------------------------------------------------

std::string SerializeRecording(const Recording& r) {
  // Records come out grouped by type, not in the order they were first written. The parser accepts
  // this, since it checks order among frame records only.
  Out o;
  o.b.append(kMagic, 8);
  o.U32(r.version);
  o.F64(r.fps);
  uint32_t n = 0;
  for (const auto& s : r.sensor) o.b += Record('S', SensorPayload(s)), ++n;
  for (int64_t u : r.unplugged) o.b += Record('U', UnpluggedPayload(u, u / r.fps)), ++n;
  for (const auto& f : r.frames) o.b += Record('F', FramePayload(f, r.version)), ++n;
  Out e;
  e.U32(n);
  e.U32(Crc32(0, o.b.data(), o.b.size()));
  return o.b + Record('E', e.b);
}

Recording ParseRecording(const std::string& bytes, const std::string& source) {
  In in{bytes, 0, bytes.size(), source, ""};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0)
    in.Fail("not a vrfootball recording (bad magic)", 0);
  in.pos = 8;
  Recording r;
  r.version = in.U32();
  if (r.version > Recording::kVersion)
    in.Fail("version " + std::to_string(r.version) + " is newer than this program reads (" +
                std::to_string(Recording::kVersion) + ")",
            8);
  if (r.version == 0) in.Fail("version 0 is not a version", 8);
  // The rate sits at byte 12, after eight bytes of magic and four of version.
  r.fps = in.F64();
  if (r.fps <= 0 || r.fps > kMaxFps) in.Fail("a sensor rate out of range (0 to 1000)", 12);
  uint32_t count = 0;
  for (;;) {
    size_t start = in.pos;
    in.where = "in record " + std::to_string(count + 1);
    if (in.pos == in.end) in.Fail("cut short: no end record", start);
    char type = static_cast<char>(in.U8());
    uint32_t len = in.U32();
    in.Need(len);
    // The body reader ends where its record ends, so a faulty payload cannot run on into the next
    // record. Need(len) has already shown that this end lies within the file.
    In body{bytes, in.pos, in.pos + len, source, in.where + " ('" + std::string(1, type) + "')"};
    in.pos += len;
    if (type == 'E') {
      if (len != 8) body.Fail("an end record of the wrong length", start);
      uint32_t n = body.U32();
      uint32_t stored = body.U32();
      // Covers the bytes from the file's first up to the end record's type byte, the same span
      // that the writer summed.
      uint32_t crc = Crc32(0, bytes.data(), start);
      if (stored != crc) body.Fail("checksum mismatch (the file is corrupt)", start);
      if (n != count)
        body.Fail("the end record counts " + std::to_string(n) + " records, the file has " +
                      std::to_string(count),
                  start);
      if (in.pos != in.end) in.Fail("bytes after the end record", in.pos);
      if (r.frames.empty()) in.Fail("a recording without frames", start);
      return r;
    }
    if (type == 'S')
      r.sensor.push_back(ReadSensor(body));
    else if (type == 'U')
      r.unplugged.push_back(ReadUnplugged(body, r.version, r.fps));
    else if (type == 'F') {
      r.frames.push_back(ReadFrame(body, r.version));
      // Counts must rise strictly: 7 after 7 is refused. PlayerModule::ReplayRecord depends on
      // this for its forward search.
      if (r.frames.size() > 1 &&
          r.frames.back().frameCount <= r.frames[r.frames.size() - 2].frameCount)
        body.Fail("a frame count not after the one before", start + 5);
    } else
      in.Fail("unknown record type " + std::to_string(static_cast<unsigned char>(type)), start);
    ++count;
  }
}

Recording ReadRecording(const std::string& path) {
  FileRead f = ReadWholeFile(path);
  if (!f.ok()) throw RecordingError(path + ": cannot read the recording: it " + f.why);
  return ParseRecording(f.text, path);
}

// --- sources ---------------------------------------------------------------------------------

ReplaySource::ReplaySource(const Recording& r)
    : fps_(r.fps), unplugged_(r.unplugged.begin(), r.unplugged.end()) {
  // Keyed by frame index, so when an index occurs twice the later record wins.
  for (const SensorFrameRecord& s : r.sensor) frames_[s.frame] = s.users;
}

// Rounding to the nearest index absorbs small floating-point errors: at 30 frames a second, a time
// just under 0.7 s still gives frame 21. An index without an unplugged record counts as plugged.
bool ReplaySource::PluggedAt(double t) { return !unplugged_.count(std::llround(t * fps_)); }

bool RecordingSource::PluggedAt(double t) {
  // Without an inner source the sensor counts as plugged. Only unplugged moments are written,
  // which matches how ReplaySource reads a missing entry.
  const bool plugged = !inner_ || inner_->PluggedAt(t);
  if (!plugged) writer_.WriteUnplugged(std::llround(t * fps_), t);
  return plugged;
}

void ReplaySource::UsersAt(double t, std::vector<nuitrack::SimUser>& out) {
  auto it = frames_.find(std::llround(t * fps_));
  // When there is no record for the index, out is left as the caller passed it.
  if (it != frames_.end()) out = it->second;
}

void RecordingSource::UsersAt(double t, std::vector<nuitrack::SimUser>& out) {
  if (inner_) inner_->UsersAt(t, out);
  // Written even when out is empty, so a frame with nobody in view also gets its record.
  writer_.Write(SensorFrameRecord{std::llround(t * fps_), t, out});
}
