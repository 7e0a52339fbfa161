// The stored room base rotation: Base64 of four little-endian floats, read back as a yaw, and
// refused when it is not such a text.
#include "calibration/base_rotation_text.h"

#include <gtest/gtest.h>

namespace {

using namespace BaseRotationText;

TEST(BaseRotationText, EncodesTheFourFloatsLittleEndianInBase64) {
  EXPECT_EQ(Encode(Quat::identity), "AAAAAAAAAAAAAAAAAACAPw==");
  // The constructor takes w first: 0.9659 and 0.2588 are the cosine and sine of 15 degrees, which
  // makes a yaw of 30.
  EXPECT_EQ(Encode(Quaternion(0.9659258263f, 0, 0.2588190451f, 0)), "AAAAAO6DhD4AAAAA6kZ3Pw==");
  for (float yaw : {0.f, 30.f, 179.f, 180.f, 270.f, 359.5f}) {
    SCOPED_TRACE(yaw);
    const Quaternion q = Quat::Euler(0, yaw, 0);
    Decoded d = Decode(Encode(q));
    ASSERT_TRUE(d.ok) << d.error;
    // Compares rotations, not yaw numbers, so 359.5 read back as -0.5 would still count as equal.
    EXPECT_LT(Quat::Angle(d.yaw, q), 1e-3f);
  }
}

TEST(BaseRotationText, OnlyTheYawOfAStoredRotationIsKept) {
  struct Case {
    const char* text;
    float yaw;
  };
  const Case cases[] = {
      {"AAAAAO6DhD4AAAAA6kZ3PwAA4EA=", 30},  // 20 bytes: the first 16 count
      {" AAAAAO6DhD4A\nAAAA6kZ3Pw== ", 30},  // blanks are skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Decoded d = Decode(c.text);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_LT(Quat::Angle(d.yaw, Quat::Euler(0, c.yaw, 0)), 0.01f);
  }
  // Pitch and roll must vanish, leaving x and z at zero, while the yaw of 60 survives.
  const Quaternion tilted = Quat::Euler(35, 60, -20);
  Decoded d = Decode(Encode(tilted));
  ASSERT_TRUE(d.ok);
  EXPECT_NEAR(d.yaw.x, 0, 1e-6f);
  EXPECT_NEAR(d.yaw.z, 0, 1e-6f);
  EXPECT_NEAR(Quat::EulerAngles(d.yaw).y, Quat::EulerAngles(tilted).y, 0.01f);
}

// Each row pins the exact message, so rewording an error breaks this test. Length is a minimum: 14
// bytes are refused here, while the 20 bytes of the test above are accepted.
TEST(BaseRotationText, RefusesWhatIsNotAStoredRotation) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"not base64!", "not Base64"},
      {"AAAAAAAAAAAAAAAAAACAPw", "not Base64"},    // padding missing
      {"AAAAAAAAAAAAAAAAAACAP==A", "not Base64"},  // padding inside
      {"AAAAAAAAAAAAAAAAAACA=w==", "not Base64"},  // a letter after padding
      {"====", "not Base64"},
      {"AAAAAAAAAAAAAIA/", "decodes to 12 bytes, fewer than 16"},
      {"AAAAAAAAAAAAAAAAAAA=", "decodes to 14 bytes, fewer than 16"},
      {"AADAfwAAAAAAAAAAAACAPw==", "holds a number that is not finite"},  // NaN
      {"AACAfwAAAAAAAAAAAACAPw==", "holds a number that is not finite"},  // infinity
      {"AAAAAAAAAAAAAAAAAAAAAA==", "holds no rotation"},
      {"AAAAAMrySXEAAAAAyvJJcQ==", "holds a rotation that is not of unit length (1.41421e+30)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Decoded d = Decode(c.text);
    EXPECT_FALSE(d.ok);
    // The reason is checked as well as the refusal, so a text turned down by the wrong check still
    // fails.
    EXPECT_EQ(d.error, c.error);
  }
}

// The text lists x, y, z, w although the constructor takes w first, so the leading 0.5 is printed
// last.
TEST(BaseRotationText, TextShowsTheFourComponents) {
  EXPECT_EQ(Text(Quaternion(0.5f, 0, -0.5f, 0.25f)), "(0.00000, -0.50000, 0.25000, 0.50000)");
}

}  // namespace
