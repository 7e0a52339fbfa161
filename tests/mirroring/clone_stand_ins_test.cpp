// Stand-ins follow the i-th matching object in creation order, and follow every change of the
// scene between frames: clones made and destroyed, objects retagged or renamed, the filter
// itself changed.
#include "mirroring/clone_stand_ins.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {
// What a stand-in shows after a frame: nothing (deactivated), or a clone's x and active flag.
struct Shown {
  float x;
  bool active;
  bool operator==(const Shown&) const = default;
};

class StandInScene {
 public:
  // "A" (Ball, x 1), "B" (Keeper, x 2), "C" (Ball, x 3, inactive), then three stand-ins of
  // the tag "Ball".
  StandInScene() {
    engine_.BeginConstruction();
    a = Make("A", "Ball", 1);
    b = Make("B", "Keeper", 2);
    c = Make("C", "Ball", 3);
    c->SetActive(false);
    follower = GameObject::Create("StandIns")->AddComponent<CloneStandIns>();
    follower->tag = "Ball";
    for (int i = 0; i < 3; ++i) {
      GameObject* s = GameObject::Create("StandIn" + std::to_string(i));
      s->SetActive(false);
      follower->standIns.emplace_back(s);
    }
    engine_.EndConstruction();
  }
  GameObject* Make(const std::string& name, const char* tag, float x) {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    go->transform()->SetPosition({x, 0, 0});
    return go;
  }
  // A frame, the stand-ins placed far off before it: one without a clone is not moved.
  void Frame() {
    for (const Ref<GameObject>& s : follower->standIns) s->transform()->SetPosition({kOff, 0, 0});
    engine_.Frame(1.0 / 60);
  }
  std::vector<std::optional<Shown>> Shows() const {
    std::vector<std::optional<Shown>> out;
    for (const Ref<GameObject>& s : follower->standIns) {
      if (!s->activeSelf() && s->transform()->position().x == kOff)
        out.emplace_back(std::nullopt);
      else
        out.emplace_back(Shown{s->transform()->position().x, s->activeSelf()});
    }
    return out;
  }

  static constexpr float kOff = -100.f;
  Engine engine_;
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  CloneStandIns* follower = nullptr;
};

struct Case {
  const char* what;
  std::function<void(StandInScene&)> change;
  std::vector<std::optional<Shown>> shows;
};
}  // namespace

TEST(CloneStandIns, StandInsFollowTheMatchesInCreationOrderThroughEveryChangeOfTheScene) {
  const Shown A{1, true}, B{2, true}, C{3, false}, D{4, true};
  const std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {"nothing changes", [](StandInScene&) {}, {A, C, none}},
      {"a clone made later", [](StandInScene& s) { s.Make("D", "Ball", 4); }, {A, C, D}},
      {"an object retagged", [](StandInScene& s) { s.b->tag = "Ball"; }, {A, B, C}},
      {"an object destroyed", [](StandInScene& s) { s.engine_.Destroy(s.a); }, {C, none, none}},
      {"an object destroyed now",
       [](StandInScene& s) { s.engine_.DestroyImmediate(s.a); },
       {C, none, none}},
      {"an object losing its tag", [](StandInScene& s) { s.c->tag = "Untagged"; }, {A, none, none}},
      {"a matching object moving",
       [](StandInScene& s) {
         s.c->transform()->SetPosition({4, 0, 0});
         s.c->SetActive(true);
       },
       {A, D, none}},
      {"the filter's tag changed",
       [](StandInScene& s) { s.follower->tag = "Keeper"; },
       {B, none, none}},
      {"the filter's name set", [](StandInScene& s) { s.follower->name = "C"; }, {C, none, none}},
      {"an object renamed into the filter",
       [](StandInScene& s) {
         s.follower->name = "C";
         s.Frame();
         s.b->tag = "Ball";
         s.b->name = "C";
       },
       {B, C, none}},
      {"a stand-in less", [](StandInScene& s) { s.follower->standIns.pop_back(); }, {A, C}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StandInScene s;
    s.Frame();
    ASSERT_EQ(s.Shows(), (std::vector<std::optional<Shown>>{A, C, none}));
    k.change(s);
    s.Frame();
    EXPECT_EQ(s.Shows(), k.shows);
    s.Frame();  // and it stays so
    EXPECT_EQ(s.Shows(), k.shows);
  }
}
