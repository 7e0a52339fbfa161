#include "sensorlink/kept_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/engine.h"

namespace {

// Two like chains (a turned, scaled parent under a moved root, with one child placed and one
// turned): one is set through the kept poses, the other plainly every time; after every step
// both must hold the same bits.
struct Chain {
  GameObject* root = GameObject::Create("root");
  GameObject* parent = GameObject::Create("parent", root->transform());
  GameObject* placed = GameObject::Create("placed", parent->transform());
  GameObject* turned = GameObject::Create("turned", parent->transform());

  Chain() {
    root->transform()->SetPosition({2.5f, 0.1f, -0.3f});
    parent->transform()->SetLocalRotation(Quat::Euler(10, 33, -7));
    parent->transform()->SetLocalScale({1.1f, 0.9f, 1.3f});
  }
  Transform* p() const { return placed->transform(); }
  Transform* r() const { return turned->transform(); }
};

void ExpectSameBits(const Chain& a, const Chain& b) {
  for (auto t : {&Chain::p, &Chain::r}) {
    EXPECT_EQ((a.*t)()->localPosition(), (b.*t)()->localPosition());
    EXPECT_EQ((a.*t)()->localRotation(), (b.*t)()->localRotation());
    EXPECT_EQ((a.*t)()->position(), (b.*t)()->position());
    EXPECT_EQ((a.*t)()->rotation(), (b.*t)()->rotation());
  }
}

struct Step {
  const char* name;
  std::function<void(Chain&)> between;  // done to both chains before the sets
  Vector3 position;
  Quaternion rotation;
  bool moves;  // whether the kept chain's children are set again
};

TEST(KeptPose, SetsAgainOnlyWhatWouldChangeAndEndsAsAPlainSet) {
  Engine engine;
  Chain kept, plain;
  KeptPosition position;
  KeptRotation rotation;
  const Vector3 p{0.37f, 1.21f, 2.93f}, p2{0.38f, 1.2f, 2.9f};
  const Quaternion q = Quat::Euler(20, -50, 5), q2 = Quat::Euler(21, -50, 5);
  const Step steps[] = {
      {"first", [](Chain&) {}, p, q, true},
      {"the same again", [](Chain&) {}, p, q, false},
      {"new values", [](Chain&) {}, p2, q2, true},
      {"the root moved",
       [](Chain& c) {
         c.root->transform()->SetPosition({2.4f, 0.1f, -0.3f});
       },
       p2, q2, true},
      {"the parent turned",
       [](Chain& c) { c.parent->transform()->SetLocalRotation(Quat::Euler(11, 33, -7)); }, p2, q2,
       true},
      {"the parent scaled",
       [](Chain& c) {
         c.parent->transform()->SetLocalScale({1.1f, 0.8f, 1.3f});
       },
       p2, q2, true},
      {"moved by someone else",
       [](Chain& c) {
         c.p()->SetLocalPosition({0, 0, 0});
         c.r()->SetLocalPosition({0, 0, 0});
       },
       p2, q2, true},
      {"turned by someone else",
       [](Chain& c) {
         c.p()->SetLocalRotation(Quat::identity);
         c.r()->SetLocalRotation(Quat::identity);
       },
       p2, q2, true},
      {"the same once more", [](Chain&) {}, p2, q2, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.between(kept);
    s.between(plain);
    const unsigned long long placedBefore = kept.p()->worldVersion();
    const unsigned long long turnedBefore = kept.r()->worldVersion();
    position.Set(kept.p(), s.position);
    rotation.Set(kept.r(), s.rotation);
    plain.p()->SetPosition(s.position);
    plain.r()->SetRotation(s.rotation);
    EXPECT_EQ(kept.p()->worldVersion() != placedBefore, s.moves);
    EXPECT_EQ(kept.r()->worldVersion() != turnedBefore, s.moves);
    ExpectSameBits(kept, plain);
  }
  // Another transform given the same value is set too.
  Chain other, twin;
  position.Set(other.p(), p2);
  twin.p()->SetPosition(p2);
  EXPECT_EQ(other.p()->position(), twin.p()->position());
  EXPECT_NE(other.p()->localPosition(), Vec3::zero);
}

TEST(KeptPose, LocalValuesAreSetOnlyWhenTheyDiffer) {
  Engine engine;
  GameObject* go = GameObject::Create("go");
  Transform* t = go->transform();
  t->SetLocalPosition({1, 2, 3});
  t->SetLocalRotation(Quat::Euler(0, 90, 0));
  const unsigned long long seen = t->worldVersion();
  SetLocalPositionIfChanged(t, {1, 2, 3});
  SetLocalRotationIfChanged(t, Quat::Euler(0, 90, 0));
  EXPECT_EQ(t->worldVersion(), seen) << "the same values leave it as it is";
  // Not normalised: set as SetLocalRotation would (normalised), and then held.
  const Quaternion doubled = Quat::Euler(0, 90, 0) * 2.f;
  SetLocalRotationIfChanged(t, doubled);
  EXPECT_EQ(t->worldVersion(), seen) << "the same rotation once normalised";
  SetLocalPositionIfChanged(t, {1, 2, 3.5f});
  EXPECT_NE(t->worldVersion(), seen);
  EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 3.5f}));
  SetLocalRotationIfChanged(t, Quat::Euler(0, -90, 0));
  EXPECT_EQ(t->localRotation(), Quat::Normalize(Quat::Euler(0, -90, 0)));
  // Minus zero is another value: it is set, as a plain set would.
  SetLocalPositionIfChanged(t, {1, 2, 0.f});
  SetLocalPositionIfChanged(t, {1, 2, -0.f});
  EXPECT_TRUE(std::signbit(t->localPosition().z));
}

}  // namespace
