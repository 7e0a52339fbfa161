/*
 * Checks the binary recording of a game run: writing it whole or record by record, reading it
 * back, refusing bad files, and replaying its sensor frames. Sample() builds a small recording
 * that most tests serialise, often after changing a field or a byte, and parse again.
 * SerializeRecording writes even values that the format forbids, which is how they reach
 * ParseRecording, the side that throws RecordingError. Several expected messages hold byte offsets
 * that follow from the layout of Sample(), so changing it moves them. The last tests pass frames
 * through RecordingSource and ReplaySource.
 */
#include "app/player/recording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sensor/body_model.h"
#include "tests/support/scratch_dir.h"

namespace {

// Three sensor frames at 30 a second and one engine frame. The sensor frames differ on purpose:
// the user ids are 1, 2 and 3, the user moves 0.1 m sideways each time, and only the middle one is
// occluded, so a swapped or repeated frame shows up.
Recording Sample() {
  Recording r;
  nuitrack::BodyModel m;
  for (int f = 0; f < 3; ++f) {
    SensorFrameRecord s;
    s.frame = f;
    s.time = f / 30.0;
    nuitrack::SimUser u;
    u.id = 1 + f;
    u.occluded = f == 1;
    m.Pose(m.Standing({0.1f * f, -0.85f, 2.5f}), u.joints);
    s.users.push_back(u);
    r.sensor.push_back(s);
  }
  EngineFrameRecord e;
  e.frameCount = 4;
  e.time = 4 / 60.0;
  e.headPosition = {0.1f, 1.6f, -0.2f};
  e.headRotation = Quat::Euler(3, 40, 1);
  e.presses = {"Button", "TutorialNextButton"};
  e.quit = true;
  e.touches = 2;
  // The pointer state is a set of flags joined with |. The tests below accept values up to 7,
  // three bits, and refuse 8.
  e.pointer = EngineFrameRecord::kPointerHeld | EngineFrameRecord::kPointerDown;
  r.frames.push_back(e);
  return r;
}

// Compares the bytes because == would take 0 and -0 for the same and a NaN for different from
// itself.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Recording, RoundTripIsBitExact) {
  Recording r = Sample();
  std::string bytes = SerializeRecording(r);
  // The second argument is only the name that error messages begin with; no file is opened here.
  Recording back = ParseRecording(bytes, "r.bin");
  ASSERT_EQ(back.sensor.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.sensor[i].frame, r.sensor[i].frame);
    EXPECT_EQ(back.sensor[i].time, r.sensor[i].time);
    ASSERT_EQ(back.sensor[i].users.size(), 1u);
    EXPECT_EQ(back.sensor[i].users[0].id, r.sensor[i].users[0].id);
    EXPECT_EQ(back.sensor[i].users[0].occluded, r.sensor[i].users[0].occluded);
    for (int j = 0; j < nuitrack::kJointCount; ++j) {
      const auto &a = r.sensor[i].users[0].joints[j], &b = back.sensor[i].users[0].joints[j];
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameBits(a.position[k], b.position[k]));
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(a.orientation[k], b.orientation[k]));
      EXPECT_TRUE(SameBits(a.confidence, b.confidence));
    }
  }
  ASSERT_EQ(back.frames.size(), 1u);
  EXPECT_EQ(back.frames[0].presses, r.frames[0].presses);
  EXPECT_TRUE(back.frames[0].quit);
  EXPECT_EQ(back.frames[0].headRotation, r.frames[0].headRotation);
  EXPECT_EQ(back.frames[0].touches, 2);
  EXPECT_EQ(back.frames[0].pointer, r.frames[0].pointer);
  // Writing the parsed copy again must give the same bytes, which also catches a loss in fields
  // not compared above, such as the head position.
  EXPECT_EQ(SerializeRecording(back), bytes);
}

TEST(Recording, TheWriterWritesWhatTheReaderReads) {
  const std::string path = ScratchDir("recording") + "/r.bin";
  Recording r = Sample();
  {
    RecordingWriter w(path, 30);
    // The order matters: the file is compared byte for byte with SerializeRecording, so the
    // records must be written in the order it uses, here the sensor frames before the engine
    // frames. The rate of 30 given to the writer must likewise match the sample's.
    for (auto& s : r.sensor) w.Write(s);
    for (auto& f : r.frames) w.Write(f);
    // Closed before the file is read back below, so that the comparison sees the finished
    // recording.
    w.Close();
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), SerializeRecording(r));
  std::filesystem::remove(path);
  // A path that cannot be opened is reported by the constructor, before any record is written.
  EXPECT_THROW(RecordingWriter("/nonexistent/dir/r.bin", 30), RecordingError);
}

// Gives the message with which the parser refuses the bytes, or an empty string if it accepts
// them. Tests of accepted input therefore compare with "". Exceptions of other types pass through
// and fail the test.
std::string Refusal(const std::string& bytes) {
  try {
    ParseRecording(bytes, "r.bin");
  } catch (const RecordingError& e) {
    return e.what();
  }
  return "";
}

// Files of versions 1 and 2 have no screen in their frames: they are read without it (no
// fingers, no pointer) and written back as they were; their frames are refused in version 3.
TEST(Recording, OlderVersionsAreReadWithoutTheScreen) {
  for (uint32_t version : {1u, 2u}) {
    Recording r = Sample();
    // The version chosen here decides the layout that is written, so the sample's two fingers and
    // its pointer state are left out of the file.
    r.version = version;
    const std::string bytes = SerializeRecording(r);
    Recording back = ParseRecording(bytes, "old.bin");
    EXPECT_EQ(back.version, version);
    ASSERT_EQ(back.frames.size(), 1u);
    EXPECT_EQ(back.frames[0].presses, r.frames[0].presses);
    EXPECT_TRUE(back.frames[0].quit);
    EXPECT_EQ(back.frames[0].touches, 0);
    EXPECT_EQ(back.frames[0].pointer, 0);
    EXPECT_EQ(SerializeRecording(back), bytes);
    // The sample has one engine frame, so the whole file differs by just the two bytes for fingers
    // and pointer.
    EXPECT_EQ(SerializeRecording(Sample()).size(), bytes.size() + 2) << "two bytes a frame";
    std::string asNewer = bytes;
    // The version stands after the 8-byte magic, low byte first, so changing byte 8 relabels the
    // file as version 3. Its frame then lacks the finger byte: 1 needed, 0 left, although the end
    // record still follows, because the count stops at the end of the frame's own record.
    asNewer[8] = 3;
    EXPECT_NE(Refusal(asNewer).find("cut short: 1 bytes needed, 0 left"), std::string::npos)
        << Refusal(asNewer);
  }
}

TEST(Recording, MalformedFilesAreRefusedSayingWhatAndWhere) {
  const std::string good = SerializeRecording(Sample());
  auto with = [&](size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  std::string newer = good;
  newer[8] = 4;
  std::string trailing = good + "x";
  // The sizes are 8 + 4 + 8 bytes. Cutting the file at 15 thus leaves 3 of the rate's 8 bytes,
  // which start at byte 12.
  const size_t firstRecord = 20;  // header: magic, version, rate
  // A message is given with its offset where the header fixes the position, and in part where it
  // depends on the sample's length. The unknown type 81 is the character code of 'Q'.
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"", "r.bin: not a vrfootball recording (bad magic) at byte 0"},
      {with(0, 'X'), "r.bin: not a vrfootball recording (bad magic) at byte 0"},
      {newer, "r.bin: version 4 is newer than this program reads (3) at byte 8"},
      {good.substr(0, 15), "r.bin: cut short: 8 bytes needed, 3 left at byte 12"},
      {good.substr(0, firstRecord), "r.bin: cut short: no end record at byte 20 in record 1"},
      {good.substr(0, good.size() - 3), "cut short: 8 bytes needed, 5 left at byte"},
      {good.substr(0, 300), "cut short:"},
      {with(firstRecord, 'Q'), "r.bin: unknown record type 81 at byte 20 in record 1"},
      {with(good.size() / 2, static_cast<char>(good[good.size() / 2] ^ 0x01)), "checksum mismatch"},
      {trailing, "bytes after the end record"},
  };
  for (const Case& c : cases) {
    std::string got = Refusal(c.bytes);
    EXPECT_NE(got.find(c.message), std::string::npos) << "got: " << got << "\nwant: " << c.message;
  }
  // A file that cannot be opened gives the same exception type as a malformed one, so callers need
  // to catch only one.
  EXPECT_THROW(ReadRecording("/nonexistent/r.bin"), RecordingError);
}

TEST(Recording, DeclaredCountsAreCappedBeforeAnythingIsKept) {
  struct Case {
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*change)(Recording&);
    const char* message;
  } cases[] = {
      {[](Recording& r) { r.sensor[0].users.resize(17); }, "17 users (at most 16)"},
      {[](Recording& r) { r.frames[0].presses.assign(65, "Button"); }, "65 presses (at most 64)"},
      {[](Recording& r) { r.frames[0].presses = {std::string(257, 'b')}; },
       "a name of 257 bytes (at most 256)"},
      {[](Recording& r) { r.fps = 1e300; }, "a sensor rate out of range"},
      {[](Recording& r) { r.fps = 0; }, "a sensor rate out of range"},
      {[](Recording& r) { r.frames[0].touches = 11; }, "11 fingers (at most 10)"},
      {[](Recording& r) { r.frames[0].pointer = 8; }, "a bad pointer state"},
  };
  for (const Case& c : cases) {
    Recording r = Sample();
    c.change(r);
    std::string got = Refusal(SerializeRecording(r));
    EXPECT_NE(got.find(c.message), std::string::npos) << "got: " << got << "\nwant: " << c.message;
  }
  // The other side of the limits: 16 users, 64 presses, names of 256 bytes, 10 fingers and pointer
  // state 7 must all be accepted. The users that resize adds are default-built, so their joints
  // have to pass the value checks too.
  Recording atTheCaps = Sample();
  atTheCaps.sensor[0].users.resize(16);
  atTheCaps.frames[0].presses.assign(64, std::string(256, 'b'));
  atTheCaps.frames[0].touches = 10;
  atTheCaps.frames[0].pointer = 7;
  EXPECT_EQ(Refusal(SerializeRecording(atTheCaps)), "");
}

// Values that are numbers but nothing the game can play (finite, the checksum right) are
// refused where they stand: the first joint's position is at byte 50 of the sample.
TEST(Recording, ValuesTheGameCannotPlayAreRefusedWithTheirOffset) {
  // The offsets follow from the joint's layout: the position's three floats start at byte 50, the
  // orientation's four at 50 + 12 = 62, and the confidence at 62 + 16 = 78. The value 3.4e38 is
  // still a finite float, so a test for infinity alone would let it through.
  struct Case {
    void (*change)(Recording&);
    const char* message;
  } cases[] = {
      {[](Recording& r) { r.sensor[0].users[0].joints[0].position.x = 3.4e38f; },
       "r.bin: a joint beyond 20 m at byte 50 in record 1 ('S')"},
      {[](Recording& r) { r.sensor[0].users[0].joints[0].position.z = -20.5f; },
       "r.bin: a joint beyond 20 m at byte 50 in record 1 ('S')"},
      {[](Recording& r) { r.sensor[0].users[0].joints[0].orientation.w = 2; },
       "a joint's orientation that is not a rotation (length 2) at byte 62"},
      {[](Recording& r) { r.sensor[0].users[0].joints[0].confidence = 1.5f; },
       "a confidence out of range (0 to 1) at byte 78"},
      {[](Recording& r) { r.sensor[1].time = -1; }, "a time out of range (0 to 1e+06)"},
      {[](Recording& r) { r.frames[0].headPosition.y = 3.4e38f; },
       "a head position beyond 10000 m"},
      {[](Recording& r) { r.frames[0].headRotation = Quaternion(0, 0, 0, 0); },
       "a head rotation that is not a rotation (length 0)"},
      {[](Recording& r) { r.frames[0].frameCount = -5; }, "a negative frame count"},
      {[](Recording& r) { r.frames[0].time = 2e6; }, "a time out of range (0 to 1e+06)"},
      {[](Recording& r) { r.frames.push_back(r.frames[0]); },
       "a frame count not after the one before"},
      {[](Recording& r) { r.frames.clear(); }, "a recording without frames"},
      {[](Recording& r) { r.unplugged = {40'000'000}; },
       "a frame index beyond the longest recording"},
  };
  for (const Case& c : cases) {
    Recording r = Sample();
    c.change(r);
    std::string got = Refusal(SerializeRecording(r));
    EXPECT_NE(got.find(c.message), std::string::npos) << "got: " << got << "\nwant: " << c.message;
  }
  Recording edge = Sample();
  edge.sensor[0].users[0].joints[0].position = {20, -20, 20};
  edge.sensor[0].users[0].joints[0].confidence = 1;
  // The copy has the same frame count as the original, 4, and would be refused as not after the
  // one before; it is raised to 5 below.
  edge.frames.push_back(edge.frames[0]);
  edge.frames[1].frameCount = 5;
  edge.unplugged = {30'000'000};  // 10^6 s at 30 a second
  EXPECT_EQ(Refusal(SerializeRecording(edge)), "");
}

TEST(Recording, ReplaySourceGivesEachFramesUsers) {
  Recording r = Sample();
  ReplaySource src(r);
  std::vector<nuitrack::SimUser> out;
  src.UsersAt(1 / 30.0, out);
  ASSERT_EQ(out.size(), 1u);
  // Time 1/30 falls on sensor frame 1, whose user has id 2.
  EXPECT_EQ(out[0].id, 2);
  out.clear();
  // The sample ends with sensor frame 2. Past the end the source gives no users instead of
  // repeating the last frame.
  src.UsersAt(7 / 30.0, out);
  EXPECT_TRUE(out.empty());
}

// An unplugged sensor: the frames without it are recorded as such, read back, and replayed as a
// sensor that delivers nothing then; a version 1 file cannot have them.
class Unplugging : public nuitrack::UserSource {
 public:
  void UsersAt(double, std::vector<nuitrack::SimUser>& out) override { out.emplace_back(); }
  // At 30 frames a second only frame 2, at about 0.067 s, falls in the gap; frames 1 (0.033 s) and
  // 3 (0.1 s) lie outside it.
  bool PluggedAt(double t) override { return t < 0.05 || t > 0.09; }
};

TEST(Recording, UnpluggedFramesAreRecordedAndReplayedWithoutFrames) {
  const std::string path = ScratchDir("unplugged") + "/r.bin";
  {
    RecordingWriter w(path, 30);
    RecordingSource src(std::make_shared<Unplugging>(), w, 30);
    for (int f = 0; f < 5; ++f) {
      std::vector<nuitrack::SimUser> out;
      // UsersAt is not called for a frame without the sensor, yet that frame must still appear in
      // the recording as unplugged.
      if (src.PluggedAt(f / 30.0)) src.UsersAt(f / 30.0, out);
    }
    w.Write(EngineFrameRecord{});  // a recording has frames
    w.Close();
  }
  Recording r = ReadRecording(path);
  std::filesystem::remove(path);
  EXPECT_EQ(r.version, Recording::kVersion);
  EXPECT_EQ(r.unplugged, (std::vector<int64_t>{2}));
  // Of the five frames asked for, frame 2 is kept only as an index in unplugged, which leaves four
  // sensor records.
  EXPECT_EQ(r.sensor.size(), 4u);
  EXPECT_EQ(ParseRecording(SerializeRecording(r), "r.bin").unplugged, r.unplugged);
  ReplaySource replay(r);
  EXPECT_TRUE(replay.PluggedAt(1 / 30.0));
  EXPECT_FALSE(replay.PluggedAt(2 / 30.0));
  EXPECT_TRUE(replay.PluggedAt(3 / 30.0));

  // The serialiser still writes the unplugged record under the old version number; it is the
  // parser that refuses it.
  r.version = 1;
  EXPECT_NE(Refusal(SerializeRecording(r)).find("an unplugged-sensor record in a version 1 file"),
            std::string::npos);
}

}  // namespace
