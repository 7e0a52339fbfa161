// CastTo gives dynamic_cast's answers, also across many types that share table slots.
#include "platform/engine/type_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {
struct Root {
  virtual ~Root() = default;
  int root = 0;
};
struct Middle : Root {
  int middle = 1;
};
struct Other {
  virtual ~Other() = default;
  int other = 2;
};
// Every even kind is a Middle, every odd one only a Root; each also carries an Other after its
// first base, so a cast to Other moves the pointer.
template <int N>
struct Kind : std::conditional_t<N % 2 == 0, Middle, Root>, Other {
  int n = N;
};
struct Side : Root {};
struct Left : Side {};
struct Right : Side {};
// Two Roots and two Sides: the answer depends on which Root the pointer is to.
struct Both : Left, Right, Other {};

template <int... N>
std::vector<std::unique_ptr<Root>> MakeKinds(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Root>> out;
  (out.push_back(std::make_unique<Kind<N>>()), ...);
  return out;
}

TEST(TypeCast, MatchesDynamicCastOverMoreTypesThanTheTableHolds) {
  std::vector<std::unique_ptr<Root>> kinds = MakeKinds(std::make_integer_sequence<int, 200>{});
  kinds.push_back(std::make_unique<Middle>());
  kinds.push_back(std::make_unique<Root>());
  kinds.push_back(std::make_unique<Left>());
  int middles = 0, moved = 0;
  for (int round = 0; round < 3; ++round) {
    for (const auto& k : kinds) {
      Root* p = k.get();
      ASSERT_EQ(CastTo<Middle>(p), dynamic_cast<Middle*>(p));
      ASSERT_EQ(CastTo<Other>(p), dynamic_cast<Other*>(p));
      ASSERT_EQ(CastTo<Side>(p), dynamic_cast<Side*>(p));
      const Root* c = p;
      ASSERT_EQ(CastTo<Middle>(c), dynamic_cast<const Middle*>(c));
      if (round == 0) {
        middles += CastTo<Middle>(p) != nullptr;
        if (Other* o = CastTo<Other>(p)) {
          moved += static_cast<void*>(o) != static_cast<void*>(p);
          EXPECT_EQ(o->other, 2);
        }
      }
    }
  }
  EXPECT_EQ(middles, 101);  // the 100 even kinds and the plain Middle
  EXPECT_EQ(moved, 200);
}

TEST(TypeCast, FollowsWhichBaseThePointerIsToAndAnswersNullForNullAndUnrelatedTypes) {
  Both both;
  Root* viaLeft = static_cast<Left*>(&both);
  Root* viaRight = static_cast<Right*>(&both);
  EXPECT_EQ(CastTo<Side>(viaLeft), dynamic_cast<Side*>(viaLeft));
  EXPECT_EQ(CastTo<Side>(viaRight), dynamic_cast<Side*>(viaRight));
  EXPECT_NE(CastTo<Side>(viaLeft), CastTo<Side>(viaRight));
  Other* other = &both;
  EXPECT_EQ(CastTo<Other>(viaLeft), other);
  EXPECT_EQ(CastTo<Other>(viaRight), other);
  EXPECT_EQ(CastTo<Other>(viaLeft), other);
  EXPECT_EQ(CastTo<Both>(viaRight), &both);
  EXPECT_EQ(CastTo<Middle>(viaLeft), nullptr);
  EXPECT_EQ(CastTo<Middle>(static_cast<Root*>(nullptr)), nullptr);
  Middle m;
  Root* asRoot = &m;
  EXPECT_EQ(CastTo<Root>(&m), asRoot);  // an upcast needs no table
}
}  // namespace
