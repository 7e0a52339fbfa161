// The viewer against what a network can bring: other senders, forged numbers and absurd poses
// down deep hierarchies, a player in another scene; and the show datagram's state (texts,
// flags, looks, bursts, sounds) from a player's objects onto a viewer's.
#include <cmath>

#include "mirroring/clone_stand_ins.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/mirroring/mirror_fixture.h"

using MirrorWire::Record;

namespace {
std::vector<uint8_t> Datagram(int32_t number, const std::vector<Record>& records) {
  std::vector<uint8_t> d(MirrorWire::DatagramLength(records.size()));
  MirrorWire::WritePacketNumber(d.data(), number);
  for (size_t i = 0; i < records.size(); ++i) MirrorWire::WriteRecord(d.data(), i, records[i]);
  return d;
}

Record At(const Vector3& p, const Vector3& scale = Vec3::one) {
  return {p, Quat::Euler(0, 30, 0), scale, true};
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every object of the engine at a finite world position.
bool AllFinite() {
  for (GameObject* go : Engine::Current().objects())
    if (go && !Finite(go->transform()->position())) return false;
  return true;
}

// Sends datagrams from a port of its own and waits for the viewer to have taken them (or not).
struct Sender {
  explicit Sender(uint16_t to) : out({"127.0.0.1", to}) {}
  void Send(const std::vector<uint8_t>& d) { ASSERT_TRUE(out.Send(d.data(), d.size())); }
  UdpSender out;
};
}  // namespace

// A second sender, a forger numbering above the player and a pinned viewer: only the followed
// player's datagrams move anything, and each other sender is named once in a warning.
TEST_F(MirrorFixture, TheViewerFollowsOnePlayerAndIgnoresEveryOtherSender) {
  SyncManager* viewer = Make(Mode::Viewer, 2);
  Sender player(viewer->listeningPort()), forger(viewer->listeningPort());
  player.Send(Datagram(5, {At({1, 1, 1}), At({2, 1, 1})}));
  ASSERT_TRUE(WaitForData(*viewer));
  Frames();
  ASSERT_TRUE(viewer->following());
  EXPECT_EQ(viewer->following()->ToString().rfind("127.0.0.1:", 0), 0u);
  for (int32_t n : {6, 100, 1000000}) forger.Send(Datagram(n, {At({4, 1, 1}), At({5, 1, 1})}));
  player.Send(Datagram(6, {At({1, 2, 1}), At({2, 2, 1})}));
  ASSERT_TRUE(WaitForData(*viewer));
  Frames(20);
  EXPECT_EQ(viewer->frame, 6);
  EXPECT_LT(Vec3::Distance(objects_[0]->transform()->position(), {1, 2, 1}), 1e-4f);
  EXPECT_EQ(GameLog::Get().CountCaptured("SyncManager: ignoring datagrams from 127.0.0.1:", true),
            1);
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: viewer follows the player at 127.0.0.1:", true),
            1);
}

TEST_F(MirrorFixture, APinnedViewerTakesOnlyThePinnedSender) {
  SyncManager* viewer = Make(Mode::Viewer, 1, [](SyncManager& s) {
    s.mirrorFrom = UdpSource{0x7F000001, 1};  // nobody sends from port 1
  });
  Sender other(viewer->listeningPort());
  other.Send(Datagram(1, {At({3, 3, 3})}));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Frames(3);
  EXPECT_FALSE(viewer->HasTarget(0));
  EXPECT_EQ(objects_[0]->transform()->position(), (Vector3{0, 1, 0}));
  EXPECT_EQ(GameLog::Get().CountCaptured("SyncManager: ignoring datagrams from", true), 1);
}

// A figure's bone chain 20 deep, each bone a listed object: records that pass one by one
// (scales of 50, positions near the limit) but multiply down the chain are not applied where
// they would make a world pose unsound, no object of the scene ever leaves the finite, and the
// next good datagram puts every bone back.
TEST_F(MirrorFixture, ForgedScalesDownABoneChainNeverMakeAWorldPoseNonFinite) {
  constexpr int kDepth = 20;
  SyncManager* viewer = Make(Mode::Viewer, kDepth, [this](SyncManager&) {
    for (int i = 1; i < kDepth; ++i) {
      objects_[i]->transform()->SetParent(objects_[i - 1]->transform());
      // A collider hanging from each bone, as a hand's does.
      GameObject* collider = GameObject::Create("Collider", objects_[i]->transform());
      collider->transform()->SetLocalPosition({0, 0.1f, 0});
    }
  });
  Sender player(viewer->listeningPort());
  std::vector<Record> forged, good;
  for (int i = 0; i < kDepth; ++i) {
    forged.push_back(At({480.f, -480.f, 480.f}, {50.f, 0.002f, 50.f}));
    good.push_back(At({0.1f * i, 1.f, 0.f}));
  }
  for (int32_t n = 1; n <= 30; ++n) {
    player.Send(Datagram(n, forged));
    ASSERT_TRUE(WaitForData(*viewer));
    Frames();
    ASSERT_TRUE(AllFinite()) << "datagram " << n;
  }
  for (int i = 0; i < kDepth; ++i) {
    const Vector3 s = objects_[i]->transform()->lossyScale();
    EXPECT_LE(std::max({s.x, s.y, s.z}), 1e3f) << i;
    EXPECT_GE(std::min({s.x, s.y, s.z}), 1e-6f) << i;
  }
  player.Send(Datagram(31, good));
  ASSERT_TRUE(WaitForData(*viewer));
  Frames(40);
  for (int i = 0; i < kDepth; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(Vec3::Distance(objects_[i]->transform()->position(), {0.1f * i, 1.f, 0.f}), 1e-3f);
    EXPECT_LT(Vec3::Distance(objects_[i]->transform()->localScale(), Vec3::one), 1e-3f);
  }
  EXPECT_TRUE(AllFinite());
}

// A pose gone bad by any other way is not smoothed from: the next good record replaces it.
TEST_F(MirrorFixture, ABadPoseAlreadyThereIsReplacedByTheNextGoodRecord) {
  SyncManager* viewer = Make(Mode::Viewer, 2);
  objects_[1]->transform()->SetParent(objects_[0]->transform());
  // Far off the pitch and blown up, though within what a transform takes.
  objects_[0]->transform()->SetPosition({3e8f, 0, 0});
  objects_[0]->transform()->SetLocalScale({1e8f, 1, 1});
  ASSERT_EQ(objects_[0]->transform()->position().x, 3e8f);
  Sender player(viewer->listeningPort());
  player.Send(Datagram(1, {At({1, 1, 1}), At({2, 1, 1})}));
  ASSERT_TRUE(WaitForData(*viewer));
  Frames(2);  // the unpack, then the first physics step after it
  EXPECT_EQ(objects_[0]->transform()->position(), (Vector3{1, 1, 1}));
  EXPECT_EQ(objects_[0]->transform()->localScale(), Vec3::one);
  // The child, sound again under its sound parent, smooths on from there.
  EXPECT_TRUE(Finite(objects_[1]->transform()->position()));
  Frames(20);
  EXPECT_LT(Vec3::Distance(objects_[1]->transform()->position(), {2, 1, 1}), 1e-4f);
}

// --- the show datagram ------------------------------------------------------------------------

namespace {
// The shown objects of a scene, made the same way on both sides.
struct ShownScene {
  GameObject* root;
  Text* score;
  TextMesh* prompt;
  Image* lamp;
  MeshRenderer* panel;
  ParticleSystem* burst;
  GameObject* table;
  AudioSource* source;
};

ShownScene MakeShown(SyncManager& s, const std::vector<std::shared_ptr<Texture2D>>& frames) {
  ShownScene out;
  out.root = GameObject::Create("Shown");
  Transform* r = out.root->transform();
  out.score = GameObject::Create("ScoreText", r)->AddComponent<Text>("SCORE: 0");
  out.prompt = GameObject::Create("Prompt", r)->AddComponent<TextMesh>("");
  out.lamp = GameObject::Create("Lamp", r)->AddComponent<Image>();
  out.panel =
      GameObject::Create("GoalCelebration", r)->AddComponent<MeshRenderer>(PrimitiveType::Quad);
  out.panel->SetEnabled(false);
  out.burst = GameObject::Create("Fireworks", r)->AddComponent<ParticleSystem>();
  out.table = GameObject::Create("FinalTable", r);
  out.table->SetActive(false);
  out.source = out.root->AddComponent<AudioSource>();
  for (Transform* t : {r, out.score->transform(), out.prompt->transform(), out.lamp->transform(),
                       out.panel->transform(), out.burst->transform(), out.table->transform()})
    s.shownObjects.emplace_back(t->gameObject());
  s.shownTextures = frames;
  return out;
}

std::shared_ptr<Texture2D> Picture() { return std::make_shared<Texture2D>(2, 2); }

// How often the viewer played that clip (the player's own sounds are heard by the same
// recorder here, under their sources' names).
int ViewerPlayed(const std::string& clip) {
  int n = 0;
  for (const SoundStart& s : Audio::defaultRecorder().played())
    n += s.objectName == "SyncManager" && s.clip && s.clip->name() == clip;
  return n;
}
}  // namespace

class ShowTest : public MirrorFixture {
 protected:
  void SetUp() override {
    frames_ = {Picture(), Picture()};
    viewerSync_ = Make(Mode::Viewer, 1, [&](SyncManager& s) { viewer_ = MakeShown(s, frames_); });
    viewerObjects_ = objects_;
    objects_.clear();
    playerSync_ = Make(Mode::Player, 1, [&](SyncManager& s) {
      s.destination = {"127.0.0.1", 9};
      player_ = MakeShown(s, frames_);
    });
    GameMode::SetMode(Mode::Viewer);
    Audio::defaultRecorder().Clear();
  }
  void TearDown() override { Audio::SetTap(nullptr); }
  // The player's frame packed and unpacked on the viewer, then one frame run.
  void Mirror() {
    ASSERT_TRUE(playerSync_->Pack());
    ASSERT_TRUE(playerSync_->PackShow());
    viewerSync_->Unpack(playerSync_->showBuffer.data(), playerSync_->showLength);
    viewerSync_->Unpack(playerSync_->buffer.data(), playerSync_->dataLength);
    Frames();
  }

  std::vector<std::shared_ptr<Texture2D>> frames_;
  SyncManager *viewerSync_ = nullptr, *playerSync_ = nullptr;
  ShownScene viewer_{}, player_{};
  std::vector<GameObject*> viewerObjects_;
};

TEST_F(ShowTest, TextsFlagsLooksBurstsAndSoundsReachTheViewer) {
  EXPECT_EQ(viewerSync_->ListSignature(), playerSync_->ListSignature());
  Mirror();
  EXPECT_EQ(viewerSync_->sounds().played(), 0u);
  // A goal on the player.
  player_.score->text = "SCORE: 1";
  player_.prompt->text = "CALIBRATION\n40%";
  auto bulb = Material::Create({0.2f, 0.9f, 0.3f, 1.f});
  bulb->emission = 1.f;  // a lit lamp
  player_.lamp->material = bulb;
  player_.panel->SetEnabled(true);
  player_.panel->material()->SetMainTexture(frames_[1]);
  player_.burst->Play();
  player_.table->SetActive(true);
  player_.source->PlayOneShot(ClipSynth::GoalCheer(), 0.8f);
  player_.source->PlayOneShot(ClipSynth::Kick());
  Mirror();
  EXPECT_EQ(viewer_.score->text, "SCORE: 1");
  EXPECT_EQ(viewer_.prompt->text, "CALIBRATION\n40%");
  // Drawn as bright as the player's: the bulb's colour with its own light added.
  EXPECT_EQ(ToColor32(viewer_.lamp->color), ToColor32(Color{0.4f, 1.f, 0.6f, 1.f}));
  EXPECT_TRUE(viewer_.panel->enabled());
  EXPECT_EQ(viewer_.panel->sharedMaterial()->mainTexture(), frames_[1]);
  EXPECT_GT(viewer_.burst->particleCount(), 0);
  EXPECT_TRUE(viewer_.table->activeSelf());
  EXPECT_EQ(ViewerPlayed("goalCheer"), 1);
  EXPECT_EQ(ViewerPlayed("kick"), 1);
  // The same state again plays and bursts nothing more; a lost datagram loses no sound.
  Mirror();
  ASSERT_TRUE(playerSync_->Pack());
  player_.source->PlayOneShot(ClipSynth::Save());
  ASSERT_TRUE(playerSync_->PackShow());  // lost
  Mirror();
  EXPECT_EQ(ViewerPlayed("goalCheer"), 1);
  EXPECT_EQ(ViewerPlayed("save"), 1);
  EXPECT_EQ(viewerSync_->sounds().played(), 3u);
  // A picture the viewer cannot have (the sensor's) hides the renderer.
  player_.panel->material()->SetMainTexture(Picture());
  Mirror();
  EXPECT_FALSE(viewer_.panel->enabled());
}

// Texts that do not fit into one datagram go in turns: after a few datagrams all are there.
TEST_F(ShowTest, TextsBeyondOneDatagramArriveInTurns) {
  player_.score->text = std::string(MirroredShow::kMaxText + 50, 'a');  // cut on the wire
  player_.prompt->text = "short";
  Mirror();
  EXPECT_EQ(viewer_.score->text, std::string(MirroredShow::kMaxText, 'a'));
  EXPECT_EQ(viewer_.prompt->text, "short");
}

// A player in a scene this program does not have, or with other lists: nothing of his is
// applied, and the viewer says so once and shows that it waits.
TEST_F(ShowTest, APlayerInAnotherSceneIsNotMirroredButSaidAndWaitedFor) {
  Text* line = GameObject::Create("NetDebug")->AddComponent<Text>();
  viewerSync_->debugText = line;
  std::vector<uint8_t> show(ShowWire::kMaxLength);
  ShowWire::Writer w(show.data(), show.size());
  for (int32_t n = 1; n <= 3; ++n) {
    ASSERT_TRUE(w.Header(n, viewerSync_->ListSignature(), "elsewhereScene"));
    viewerSync_->Unpack(show.data(), w.length());
    viewerSync_->Unpack(Datagram(n, {At({7, 7, 7})}).data(), 45);
    Frames();
  }
  EXPECT_FALSE(viewerSync_->followsPlayersScene());
  EXPECT_FALSE(viewerSync_->HasTarget(0));
  EXPECT_EQ(line->text, "waiting for the player's scene");
  EXPECT_EQ(GameLog::Get().CountCaptured("SyncManager: the player's scene elsewhereScene", true),
            1);
  // Registered here: the viewer goes there.
  engine_.RegisterScene("elsewhereScene", [] {});
  ASSERT_TRUE(w.Header(10, viewerSync_->ListSignature(), "elsewhereScene"));
  viewerSync_->Unpack(show.data(), w.length());
  EXPECT_TRUE(engine_.loadPending());
  // The player back in this scene with these lists: followed again.
  ASSERT_TRUE(w.Header(11, viewerSync_->ListSignature(), ""));
  viewerSync_->Unpack(show.data(), w.length());
  viewerSync_->Unpack(Datagram(11, {At({7, 7, 7})}).data(), 45);
  EXPECT_TRUE(viewerSync_->followsPlayersScene());
  EXPECT_TRUE(viewerSync_->HasTarget(0));
}

// The datagram of a frame holds that frame's poses: a clone moved in the frame tick and
// followed by its stand-in in the late tick is sent where it is at the end of the frame.
TEST_F(MirrorFixture, AFramesDatagramHoldsThatFramesPoses) {
  DatagramSink sink;
  GameObject* clone = nullptr;
  Make(Mode::Player, 0, [&](SyncManager& s) {
    s.destination = {"127.0.0.1", sink.port()};
    clone = GameObject::Create("Ball(Clone)");
    clone->tag = "Ball";
    auto* follower = GameObject::Create("StandIns")->AddComponent<CloneStandIns>();
    follower->tag = "Ball";
    GameObject* standIn = GameObject::Create("MirroredBall0");
    follower->standIns.emplace_back(standIn);
    s.syncedExistingObjects.emplace_back(standIn);
  });
  for (int f = 1; f <= 5; ++f) {
    clone->transform()->SetPosition({0.25f * f, 1.f, 0.f});  // before the frame's ticks
    Frames();
  }
  const auto got = sink.WaitForKind(5);
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(MirrorWire::ReadRecord(got[i].data(), 0).pos, (Vector3{0.25f * (i + 1), 1.f, 0.f}));
}
