// Recordings of a run: the sensor stream (the people in view at each sensor frame) and, per
// engine frame, the head pose and the player's presses and quit. Replaying one gives the
// simulated runtime the same bodies and the headset the same poses, so the same run with the
// same seed gives the same log and scene dump.
//
// File format (little-endian), version 3 (versions 1 and 2 are read too: version 1 has no 'U'
// records, and before version 3 'F' records end after the presses, without the screen):
//   magic "VRFREC\r\n" (8 bytes), u32 version, f64 sensor frames per second
//   records: u8 type, u32 payload length, payload
//     'S' sensor frame: i64 frame index, f64 time, u32 users, per user: i32 id, u8 occluded,
//         25 joints of f32 position x y z, f32 rotation w x y z, f32 confidence
//     'U' a sensor frame with the sensor unplugged (no frames at all): i64 frame index, f64 time
//     'F' engine frame: i32 frame count, f64 time, f32 head position x y z, f32 head rotation
//         w x y z, u8 quit, u32 presses, per press: u32 length, bytes, then the phone's
//         screen: u8 fingers on it, u8 primary pointer (bit 0 held, bit 1 went down this
//         frame, bit 2 went up this frame)
//     'E' end (last): u32 number of records before it, u32 CRC-32 of every byte before 'E'
// A file that is cut short, has a wrong checksum or length, an unknown record or a newer
// version is refused with RecordingError naming the file, what is wrong and the byte offset;
// so is one whose values the game cannot play: a joint beyond the sensor's reach, a head
// beyond the scene's, a rotation that is not of unit length, a confidence outside 0..1, a time
// outside 0..10^6 s, frame counts that are negative or do not rise, or no frames at all.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/atomic_write.h"
#include "platform/sensor/sim_runtime.h"

class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SensorFrameRecord {
  int64_t frame = 0;
  double time = 0;
  std::vector<nuitrack::SimUser> users;
};

struct EngineFrameRecord {
  int32_t frameCount = 0;
  double time = 0;
  Vector3 headPosition{0, 0, 0};
  Quaternion headRotation{1, 0, 0, 0};
  bool quit = false;
  std::vector<std::string> presses;
  // The phone's screen as the game read it this frame (Input::touchCount, pointer 0).
  uint8_t touches = 0;
  uint8_t pointer = 0;  // kPointerHeld | kPointerDown | kPointerUp
  static constexpr uint8_t kPointerHeld = 1, kPointerDown = 2, kPointerUp = 4;
  static constexpr uint8_t kMaxTouches = 10;  // a file with more is refused
};

struct Recording {
  static constexpr uint32_t kVersion = 3;
  static constexpr float kSensorReach = 20;    // metres from the sensor, on each axis
  static constexpr float kSceneReach = 10000;  // metres from the scene's origin (the head)
  static constexpr double kUnitTolerance = 1e-3;  // of a rotation's length
  static constexpr double kMaxSeconds = 1e6;
  uint32_t version = kVersion;
  double fps = 30;
  std::vector<SensorFrameRecord> sensor;
  std::vector<int64_t> unplugged;  // sensor frames without the sensor
  std::vector<EngineFrameRecord> frames;
};

// Writes as the run goes, into a temporary file beside the path (see FileReplacement); Close
// writes the end record and puts the file in place, so a run that fails or is killed leaves an
// earlier recording there whole. Errors throw RecordingError naming the path and the reason;
// a write that failed (the run going on without its recording) is thrown again by Close.
class RecordingWriter {
 public:
  RecordingWriter(const std::string& path, double fps);
  ~RecordingWriter();
  void Write(const SensorFrameRecord& r);
  void Write(const EngineFrameRecord& r);
  void WriteUnplugged(int64_t frame, double time);
  void Close();
  bool open() const { return open_; }

 private:
  void Emit(char type, const std::string& payload);
  void Flush();
  [[noreturn]] void Fail(const std::string& why);
  std::string path_;
  FileReplacement file_;
  std::string pending_;  // bytes not yet handed to the file
  std::string failure_;  // why a write failed; Close reports it
  uint32_t crc_ = 0;
  uint32_t records_ = 0;
  bool open_ = false;
};

// Parses a whole recording (throws RecordingError; the source name goes into the message).
Recording ParseRecording(const std::string& bytes, const std::string& source);
Recording ReadRecording(const std::string& path);
std::string SerializeRecording(const Recording& r);  // the bytes of a whole file

// CRC-32 (IEEE) continued from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// Plays a recording's sensor stream back: the users recorded for the frame of time t.
class ReplaySource : public nuitrack::UserSource {
 public:
  explicit ReplaySource(const Recording& r);
  void UsersAt(double t, std::vector<nuitrack::SimUser>& out) override;
  bool PluggedAt(double t) override;

 private:
  double fps_;
  std::map<int64_t, std::vector<nuitrack::SimUser>> frames_;
  std::set<int64_t> unplugged_;
};

// Records what another source puts in view.
class RecordingSource : public nuitrack::UserSource {
 public:
  RecordingSource(std::shared_ptr<nuitrack::UserSource> inner, RecordingWriter& writer, double fps)
      : inner_(std::move(inner)), writer_(writer), fps_(fps) {}
  void UsersAt(double t, std::vector<nuitrack::SimUser>& out) override;
  bool PluggedAt(double t) override;

 private:
  std::shared_ptr<nuitrack::UserSource> inner_;
  RecordingWriter& writer_;
  double fps_;
};
