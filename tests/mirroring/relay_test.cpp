// The player's datagrams of both kinds reach the viewer through a relay that loses a fifth of
// them, duplicates some and swaps others; the viewer still converges on the player's objects
// and texts.
#include <random>

#include "platform/ui/text.h"
#include "tests/mirroring/mirror_fixture.h"

namespace {
// Forwards datagrams from its own port to `to` with loss, duplicates and reordering. Runs on
// its listener's thread; nothing else touches its state.
class LossyRelay {
 public:
  explicit LossyRelay(uint16_t to)
      : out_(UdpEndpoint{"127.0.0.1", to}),
        in_({"127.0.0.1", 0}, [this](const uint8_t* d, size_t n) { Forward(d, n); }) {}
  uint16_t port() const { return in_.port(); }
  ~LossyRelay() { in_.Close(); }

 private:
  void Forward(const uint8_t* d, size_t n) {
    const double roll = chance_(random_);
    if (roll < 0.2) return;  // lost
    std::vector<uint8_t> now(d, d + n);
    if (roll < 0.3 && held_.empty()) {  // held back: goes out after the next one
      held_ = std::move(now);
      return;
    }
    out_.Send(now.data(), now.size());
    if (roll < 0.4) out_.Send(now.data(), now.size());  // duplicated
    if (!held_.empty()) {
      out_.Send(held_.data(), held_.size());
      held_.clear();
    }
  }
  std::mt19937 random_{20261224};
  std::uniform_real_distribution<double> chance_{0.0, 1.0};
  std::vector<uint8_t> held_;
  UdpSender out_;
  UdpListener in_;
};

GameObject* MakeAt(const std::string& name, const Vector3& at) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  return go;
}
}  // namespace

TEST_F(MirrorFixture, ViewerConvergesThroughALossyReorderingRelay) {
  constexpr int kObjects = 3;
  // The viewer's side, then the player's, in one engine (named alike, as both devices' scenes
  // are); the frames run as the viewer and the test packs and sends for the player.
  GameMode::SetMode(Mode::Viewer);
  engine_.BeginConstruction();
  std::vector<GameObject*> mirrored;
  auto* viewer = GameObject::Create("Viewer")->AddComponent<SyncManager>();
  viewer->listenOn = {"127.0.0.1", 0};
  for (int i = 0; i < kObjects; ++i) {
    mirrored.push_back(MakeAt("Synced" + std::to_string(i), Vec3::zero));
    viewer->syncedExistingObjects.emplace_back(mirrored.back());
  }
  Text* viewedScore = GameObject::Create("Score")->AddComponent<Text>("SCORE: 0");
  viewer->shownObjects.emplace_back(viewedScore->gameObject());
  engine_.EndConstruction();
  LossyRelay relay(viewer->listeningPort());

  GameMode::SetMode(Mode::Player);
  engine_.BeginConstruction();
  std::vector<GameObject*> played;
  auto* player = GameObject::Create("Player")->AddComponent<SyncManager>();
  player->destination = {"127.0.0.1", relay.port()};
  for (int i = 0; i < kObjects; ++i) {
    played.push_back(MakeAt("Synced" + std::to_string(i), {float(i), 0, 0}));
    player->syncedExistingObjects.emplace_back(played.back());
  }
  Text* score = GameObject::Create("Score")->AddComponent<Text>("SCORE: 0");
  player->shownObjects.emplace_back(score->gameObject());
  engine_.EndConstruction();
  GameMode::SetMode(Mode::Viewer);

  int32_t lastAccepted = 0;
  for (int f = 0; f < 200; ++f) {
    const float t = std::min(f, 150) * 0.02f;
    for (int i = 0; i < kObjects; ++i) {
      Transform* tr = played[i]->transform();
      tr->SetPosition({float(i) + std::sin(t), 0.5f * t, std::cos(t * (i + 1))});
      tr->SetRotation(Quat::Euler(10.f * t, 40.f * t * (i + 1), 0));
      tr->SetLocalScale({1 + 0.1f * t, 1, 1});
    }
    played[2]->SetActive(f < 100 || f > 170);
    if (f == 160) played[1]->SetActive(false);
    if (f % 40 == 39) score->text = "SCORE: " + std::to_string(f / 40 + 1);
    ASSERT_TRUE(player->Pack());
    ASSERT_TRUE(player->PackShow());
    ASSERT_TRUE(player->SendData(player->buffer.data(), player->dataLength));
    ASSERT_TRUE(player->SendData(player->showBuffer.data(), player->showLength));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Frames();
    EXPECT_GE(viewer->frame, lastAccepted) << "an older packet was applied in frame " << f;
    lastAccepted = viewer->frame;
  }
  EXPECT_GT(viewer->frame, 180);
  EXPECT_EQ(viewedScore->text, "SCORE: 5");  // the show datagrams went through it too
  for (int i = 0; i < kObjects; ++i) {
    SCOPED_TRACE(i);
    const Transform* want = played[i]->transform();
    const Transform* got = mirrored[i]->transform();
    EXPECT_LT(Vec3::Distance(got->position(), want->position()), 1e-3f);
    EXPECT_LT(Quat::Angle(got->rotation(), want->rotation()), 0.5f);
    EXPECT_LT(Vec3::Distance(got->localScale(), want->localScale()), 1e-3f);
    EXPECT_EQ(mirrored[i]->activeSelf(), played[i]->activeSelf());
  }
}
