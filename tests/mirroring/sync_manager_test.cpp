// The SyncManager on real loopback sockets: the player's datagrams, the viewer's acceptance
// rule, checks, smoothing and statistics, and the creation lists of both roles.
#include <cmath>
#include <regex>

#include "mirroring/show_wire.h"
#include "platform/ui/text.h"
#include "tests/mirroring/mirror_fixture.h"

using MirrorWire::Record;

namespace {
// The place in the list is the record number, and the viewer applies record i to its object i.
std::vector<uint8_t> Datagram(int32_t number, const std::vector<Record>& records) {
  std::vector<uint8_t> d(MirrorWire::DatagramLength(records.size()));
  MirrorWire::WritePacketNumber(d.data(), number);
  for (size_t i = 0; i < records.size(); ++i) MirrorWire::WriteRecord(d.data(), i, records[i]);
  return d;
}

// Only x and the flag vary, so x tells which datagram a target came from. The other values differ
// from the pose the objects start with, so a part that was not applied shows as well.
Record At(float x, bool active = true) {
  return {{x, 2.f, -3.f}, Quat::Euler(0, 90, 0), {1.f, 2.f, 1.f}, active};
}

// A viewer of two objects on a real loopback socket, with a sender aimed at it. The tests tell
// apart what was received, read from the targets, and what is shown, read from the objects'
// transforms, which follow over later physics steps.
class ViewerTest : public MirrorFixture {
 protected:
  void SetUp() override {
    viewer_ = Make(Mode::Viewer, 2, [this](SyncManager& s) {
      text_ = GameObject::Create("NetDebug")->AddComponent<Text>();
      s.debugText = text_;
    });
    // The port is asked of the viewer, so the sender can only be made after it.
    sender_ = std::make_unique<UdpSender>(UdpEndpoint{"127.0.0.1", viewer_->listeningPort()});
  }
  // Sends one datagram and runs the frame that unpacks it.
  void Deliver(const std::vector<uint8_t>& d) {
    ASSERT_TRUE(sender_->Send(d.data(), d.size()));
    // Without this wait the frame could run before the datagram has come in and would find nothing
    // to unpack.
    ASSERT_TRUE(WaitForData(*viewer_));
    Frames();
  }
  // The position last taken from a datagram, not where the object is now.
  float TargetX(size_t i) const { return viewer_->targets[i].pos.x; }

  SyncManager* viewer_ = nullptr;
  Text* text_ = nullptr;
  std::unique_ptr<UdpSender> sender_;
};
}  // namespace

TEST_F(MirrorFixture, PlayerSendsOneWholeDatagramEveryFrame) {
  // The sink comes first, because its port is the player's destination.
  DatagramSink sink;
  SyncManager* player = Make(Mode::Player, 2, [&](SyncManager& s) {
    s.destination = {"127.0.0.1", sink.port()};
    s.debugText = GameObject::Create("NetDebug")->AddComponent<Text>();
  });
  // The second object is changed in rotation, scale and activity, so that its record cannot be
  // mistaken for the first one's or for default values.
  objects_[1]->transform()->SetRotation(Quat::Euler(0, 45, 0));
  objects_[1]->transform()->SetLocalScale({2, 3, 4});
  objects_[1]->SetActive(false);
  Frames(3);
  auto got = sink.WaitForKind(3);
  ASSERT_EQ(got.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(got[i].size(), 86u);
    EXPECT_EQ(MirrorWire::ReadPacketNumber(got[i].data(), 86), i + 1);
  }
  // Each with its show datagram, numbered so far behind that a viewer reading transforms alone
  // drops it as old, also when it lost that frame's transform datagram or many before it; the
  // show reader gives back the transform's number.
  const auto shows = sink.WaitForKind(3, true);
  ASSERT_EQ(shows.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    const std::optional<int32_t> raw =
        MirrorWire::ReadPacketNumber(shows[i].data(), shows[i].size());
    ASSERT_TRUE(raw.has_value());
    // The more datagrams were lost, the lower the last number the viewer holds and the smaller the
    // gap to the show datagram's raw number. It must still count as old at each of these losses.
    for (int32_t lost : {0, 1, 2, ShowWire::kBehind - 1})
      EXPECT_FALSE(MirrorWire::Accepts(i + 1 - lost, *raw)) << lost << " lost before";
    ShowWire::Reader reader(shows[i].data(), shows[i].size());
    int32_t number = 0;
    uint32_t signature = 0;
    std::string_view scene;
    ASSERT_TRUE(reader.Header(number, signature, scene));
    EXPECT_EQ(number, i + 1);
  }
  EXPECT_EQ(player->frame, 3);
  Record first = MirrorWire::ReadRecord(got[2].data(), 0);
  Record second = MirrorWire::ReadRecord(got[2].data(), 1);
  EXPECT_EQ(first.pos, (Vector3{0, 1, 0}));
  EXPECT_TRUE(first.active);
  EXPECT_EQ(second.pos, (Vector3{1, 1, 0}));
  EXPECT_NEAR(Quat::Angle(second.rot, Quat::Euler(0, 45, 0)), 0.f, 0.01f);
  EXPECT_EQ(second.scale, (Vector3{2, 3, 4}));
  EXPECT_FALSE(second.active);
  // The times differ from run to run, so only the form of the line is checked.
  EXPECT_TRUE(std::regex_match(player->debugText->text,
                               std::regex(R"(FPS: \d+; Pack time: \d+; Send time: \d+)")))
      << player->debugText->text;
}

// No viewer runs: the system refuses a send now and then, which is no warning; a viewer that
// starts later gets every frame's datagram from the one after its start on.
TEST_F(MirrorFixture, APlayerWithoutAViewerSendsOnQuietlyAndALaterViewerGetsEveryFrame) {
  // Nothing is bound to this port until the sink below opens it, after thirty frames have been
  // sent towards it.
  const uint16_t port = FreePort();
  SyncManager* player = Make(Mode::Player, 2, [&](SyncManager& s) {
    s.destination = {"127.0.0.1", port};
    s.debugText = GameObject::Create("NetDebug")->AddComponent<Text>();
  });
  Frames(30);
  // The frame number goes on counting when a send is refused.
  EXPECT_EQ(player->frame, 30);
  for (const LogEntry& e : GameLog::Get().Captured()) EXPECT_EQ(e.level, 'I') << e.text;
  EXPECT_TRUE(std::regex_match(player->debugText->text,
                               std::regex(R"(FPS: \d+; Pack time: \d+; Send time: \d+)")))
      << player->debugText->text;

  DatagramSink viewer(port);
  Frames(10);
  const auto got = viewer.WaitForKind(10);
  ASSERT_GE(got.size(), 9u);  // the frame after a refused send sends nothing
  // The numbers must run without a gap up to 40. With ten datagrams the first is 40 - 10 + 1 = 31;
  // with nine it is 32, so only the earliest one may be missing.
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(MirrorWire::ReadPacketNumber(got[i].data(), got[i].size()),
              static_cast<int32_t>(40 - got.size() + 1 + i));
  for (const LogEntry& e : GameLog::Get().Captured()) EXPECT_EQ(e.level, 'I') << e.text;
}

// The first 99 objects go in the transform datagram, the rest in the show datagram's records,
// as many as it holds; a viewer takes both.
TEST_F(MirrorFixture, ObjectsBeyondNinetyNineRideInTheShowDatagram) {
  SyncManager* viewer = Make(Mode::Viewer, 140);
  // Make puts the objects it creates into objects_, so the viewer's are set aside and the list
  // emptied before the player's take their place.
  std::vector<GameObject*> mirrored = objects_;
  objects_.clear();
  SyncManager* player = Make(Mode::Player, 140, [&](SyncManager& s) {
    s.destination = {"127.0.0.1", viewer->listeningPort()};
  });
  for (int i = 0; i < 140; ++i) objects_[i]->transform()->SetPosition({0.5f * i, 2.f, -1.f});
  // Both managers share the one GameMode, so it is set to the player for packing and to the viewer
  // before unpacking and running frames.
  GameMode::SetMode(Mode::Player);
  ASSERT_TRUE(player->Pack());
  ASSERT_TRUE(player->PackShow());
  EXPECT_EQ(player->dataLength, MirrorWire::DatagramLength(99));
  // 140 - 99 leaves 41 objects at 41 bytes each, at least 1681 bytes of records.
  EXPECT_GE(player->showLength, 41u * 41u);
  GameMode::SetMode(Mode::Viewer);
  // The show datagram is unpacked first, so its records must be taken without the transform
  // datagram of the same frame having arrived.
  viewer->Unpack(player->showBuffer.data(), player->showLength);
  viewer->Unpack(player->buffer.data(), player->dataLength);
  // The first and last object of each datagram: 0 and 98 in the transform datagram, 99 and 139 in
  // the show datagram.
  for (int i : {0, 98, 99, 139}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(viewer->HasTarget(i));
    EXPECT_EQ(viewer->targets[i].pos, (Vector3{0.5f * i, 2.f, -1.f}));
  }
  // At half the way per physics step, twenty steps leave about a millionth of the distance.
  Frames(20);
  EXPECT_LT(Vec3::Distance(mirrored[139]->transform()->position(), {69.5f, 2.f, -1.f}), 1e-4f);
}

TEST_F(MirrorFixture, ObjectsBeyondWhatTheDatagramsHoldAreLeftOutWithOneWarning) {
  DatagramSink sink;
  Make(Mode::Player, 600, [&](SyncManager& s) { s.destination = {"127.0.0.1", sink.port()}; });
  // Three frames with the same overlong list: each still sends its transform datagram, but the
  // warning comes once and not per frame.
  Frames(3);
  EXPECT_EQ(sink.WaitForKind(3).size(), 3u);
  EXPECT_EQ(GameLog::Get().CountCaptured("SyncManager: 600 objects do not fit", true), 1);
}

TEST_F(MirrorFixture, EachRoleCarriesOutItsOwnCreationListsInOrder) {
  for (Mode role : {Mode::Player, Mode::Viewer}) {
    SCOPED_TRACE(role == Mode::Viewer ? "viewer" : "player");
    GameObject* onlyPlayer = GameObject::Create("OnlyPlayer");
    GameObject* onlyViewer = GameObject::Create("OnlyViewer");
    GameObject* spectator = GameObject::Create("Spectator");
    // Starts inactive, so that being active afterwards can only come from the viewer's enable
    // list.
    spectator->SetActive(false);
    GameObject* holder = GameObject::Create("Holder");
    Text* part = holder->AddComponent<Text>();
    Make(role, 1, [&](SyncManager& s) {
      s.goDestroyOnPlayer = {onlyViewer};
      s.goDestroyOnViewer = {onlyPlayer};
      // This list takes a single component away; the holder itself has to stay, as the
      // GetComponent check below relies on it.
      s.objDestroyOnViewer = {part};
      s.goEnableOnViewer = {spectator};
    });
    const bool viewer = role == Mode::Viewer;
    EXPECT_EQ(GameObject::Find("OnlyPlayer") != nullptr, !viewer);
    EXPECT_EQ(GameObject::Find("OnlyViewer") != nullptr, viewer);
    EXPECT_EQ(spectator->activeSelf(), viewer);
    EXPECT_EQ(holder->GetComponent<Text>() != nullptr, !viewer);
    engine_.DestroyImmediate(spectator);
    engine_.DestroyImmediate(holder);
    // One of the two is already destroyed by the role's list, so they are looked up by name again;
    // the pointers from above may no longer be valid. Whatever stayed would be found by name in
    // the second role's pass.
    if (GameObject* g = GameObject::Find("OnlyPlayer")) engine_.DestroyImmediate(g);
    if (GameObject* g = GameObject::Find("OnlyViewer")) engine_.DestroyImmediate(g);
    for (GameObject* go : objects_) engine_.DestroyImmediate(go);
    engine_.DestroyImmediate(GameObject::Find("SyncManager"));
    // The objects were just destroyed, so their pointers must not be carried into the next pass.
    objects_.clear();
  }
}

TEST_F(MirrorFixture, AddObjectSyncTakesTheNextRecordNumber) {
  DatagramSink sink;
  SyncManager* player = Make(Mode::Player, 1, [&](SyncManager& s) {
    s.destination = {"127.0.0.1", sink.port()};
  });
  GameObject* late = GameObject::Create("Late");
  late->transform()->SetPosition({7, 8, 9});
  // Added after the manager was set up: the targets grow along with the list, and the next
  // datagram has 4 + 2 * 41 = 86 bytes with the late object as record 1.
  player->AddObjectSync(late);
  EXPECT_EQ(player->targets.size(), 2u);
  Frames();
  auto got = sink.WaitForKind(1);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 86u);
  EXPECT_EQ(MirrorWire::ReadRecord(got[0].data(), 1).pos, (Vector3{7, 8, 9}));
}

TEST_F(ViewerTest, ObjectsStayAsTheyAreBeforeTheFirstDatagram) {
  // Frames without a datagram must neither create a target nor pull the objects towards a default
  // pose, and the statistics line stays empty.
  Frames(5);
  EXPECT_EQ(objects_[0]->transform()->position(), (Vector3{0, 1, 0}));
  EXPECT_EQ(objects_[0]->transform()->rotation(), Quat::identity);
  EXPECT_EQ(objects_[0]->transform()->localScale(), Vec3::one);
  EXPECT_FALSE(viewer_->HasTarget(0));
  EXPECT_EQ(text_->text, "");
}

TEST_F(ViewerTest, AnAcceptedDatagramIsApproachedByHalfPerPhysicsStep) {
  // The frame inside Deliver sets the target only; the objects start moving with the physics step
  // of the next frame.
  Deliver(Datagram(1, {At(4.f), At(-2.f)}));
  EXPECT_EQ(viewer_->frame, 1);
  EXPECT_EQ(TargetX(0), 4.f);
  Frames();  // one physics step: half the way
  // From 0 to 4 in x and from 1 to 2 in y, half the way each.
  EXPECT_NEAR(objects_[0]->transform()->position().x, 2.f, 1e-5f);
  EXPECT_NEAR(objects_[0]->transform()->position().y, 1.5f, 1e-5f);
  Frames(30);
  Transform* t = objects_[1]->transform();
  EXPECT_NEAR(Vec3::Distance(t->position(), {-2.f, 2.f, -3.f}), 0.f, 1e-4f);
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::Euler(0, 90, 0)), 0.f, 0.05f);
  EXPECT_NEAR(Vec3::Distance(t->localScale(), {1, 2, 1}), 0.f, 1e-4f);
}

TEST_F(ViewerTest, OlderPacketsAreDroppedAndARestartedPlayerIsFollowed) {
  Deliver(Datagram(10, {At(10), At(10)}));
  Deliver(Datagram(12, {At(12), At(12)}));
  Deliver(Datagram(11, {At(11), At(11)}));
  EXPECT_EQ(viewer_->frame, 12);
  EXPECT_EQ(TargetX(0), 12.f);

  // 900 is 100 behind 1000 and dropped as late. 3 is 997 behind, more than the 180 that still
  // count as old, so it is taken as a player that started again and the frame number goes back to
  // 3.
  Deliver(Datagram(1000, {At(100), At(100)}));
  Deliver(Datagram(900, {At(90), At(90)}));
  EXPECT_EQ(TargetX(0), 100.f);
  Deliver(Datagram(3, {At(3), At(3)}));
  EXPECT_EQ(viewer_->frame, 3);
  EXPECT_EQ(TargetX(0), 3.f);
}

TEST_F(ViewerTest, ADeactivatedObjectIsDeactivatedInTheFrameOfTheUnpackAndStillFollows) {
  Deliver(Datagram(1, {At(0), At(4, false)}));
  EXPECT_FALSE(objects_[1]->activeSelf());
  EXPECT_EQ(objects_[1]->transform()->position().x, 1.f);  // not moved yet
  // The object is inactive now and its transform must move all the same, so that it is in place
  // when it becomes active again.
  Frames();
  EXPECT_NEAR(objects_[1]->transform()->position().x, 2.5f, 1e-5f);  // halfway from 1 to 4
  Deliver(Datagram(2, {At(0), At(4, true)}));
  EXPECT_TRUE(objects_[1]->activeSelf());
}

TEST_F(ViewerTest, TheStatisticsLineChangesOnlyWithANewDatagram) {
  Deliver(Datagram(1, {At(0), At(0)}));
  const std::string line = text_->text;
  EXPECT_TRUE(
      std::regex_match(line, std::regex(R"(FPS: \d+; Unpack time: \d+; Time between frames: \d+)")))
      << line;
  // With the stored string emptied and a marker in the text, a rewrite in any of the ten frames
  // without a datagram would show.
  viewer_->debugString.clear();
  text_->text = "marker";
  Frames(10);
  EXPECT_EQ(text_->text, "marker");
  Deliver(Datagram(2, {At(0), At(0)}));
  EXPECT_NE(text_->text, "marker");
}

TEST_F(ViewerTest, AShortDatagramUpdatesOnlyItsWholeRecords) {
  Deliver(Datagram(1, {At(1), At(1)}));
  std::vector<uint8_t> d = Datagram(2, {At(5), At(5)});
  // One byte less than 86 leaves one whole record. The packet still counts and sets the frame
  // number, while object 1 keeps its earlier target.
  d.resize(85);  // the second record is cut
  Deliver(d);
  EXPECT_EQ(viewer_->frame, 2);
  EXPECT_EQ(TargetX(0), 5.f);
  EXPECT_EQ(TargetX(1), 1.f);
  Deliver(Datagram(3, {At(6)}));  // a player that lists fewer objects
  EXPECT_EQ(TargetX(0), 6.f);
  EXPECT_EQ(TargetX(1), 1.f);
  Deliver(std::vector<uint8_t>{9, 0, 0});  // not even a packet number: dropped
  // Still the number of the last datagram that had a whole header.
  EXPECT_EQ(viewer_->frame, 3);
}

TEST_F(ViewerTest, ARecordWithUnusableNumbersIsSkippedAndTheOthersApply) {
  Record bad = At(9);
  bad.rot = Quaternion(0, 0, 0, 0);
  Deliver(Datagram(1, {bad, At(7)}));
  // Refusal is per record: the first object gets no target, while the second, from the same
  // datagram, does.
  EXPECT_FALSE(viewer_->HasTarget(0));
  EXPECT_EQ(TargetX(1), 7.f);
  Frames(5);
  EXPECT_EQ(objects_[0]->transform()->position(), (Vector3{0, 1, 0}));
  EXPECT_EQ(objects_[0]->transform()->rotation(), Quat::identity);
  // Built anew, so the rotation is good again and the infinite position is the only reason to
  // refuse it.
  bad = At(9);
  bad.pos.x = std::numeric_limits<float>::infinity();
  Deliver(Datagram(2, {bad, At(8)}));
  EXPECT_FALSE(viewer_->HasTarget(0));
  EXPECT_EQ(TargetX(1), 8.f);
}

TEST_F(ViewerTest, DestructionClosesTheSocketWithoutAnError) {
  Deliver(Datagram(1, {At(1), At(1)}));
  // Destroys the manager with its object, so viewer_ must not be used from here on.
  engine_.DestroyImmediate(viewer_->gameObject());
  // 45 bytes are the header and one record, the whole of this datagram.
  EXPECT_TRUE(sender_->Send(Datagram(2, {At(2)}).data(), 45));  // nobody listens: no harm
  for (const LogEntry& e : GameLog::Get().Captured()) EXPECT_EQ(e.level, 'I') << e.text;
}

// A parent shrunk to nothing: its scale lands on zero instead of creeping towards it, and its
// child stays at a finite place (on the parent) all the way.
// A parent's scale of zero is no pose (its children would collapse onto it): the record is
// refused, the parent keeps its scale and the child still follows its own.
TEST_F(ViewerTest, AParentShrunkToZeroIsRefusedAndItsChildStaysFinite) {
  objects_[1]->transform()->SetParent(objects_[0]->transform());
  Record parent = At(1);
  parent.scale = Vec3::zero;
  Deliver(Datagram(1, {parent, At(3)}));
  // Checked in every frame and not just at the end, because a position could stop being finite on
  // the way and recover later.
  for (int i = 0; i < 300; ++i) {
    Frames();
    const Vector3 p = objects_[1]->transform()->position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << i;
  }
  EXPECT_FALSE(viewer_->HasTarget(0));
  EXPECT_EQ(objects_[0]->transform()->localScale(), Vec3::one);
  // Record positions are in world space: the parent stays at (0, 1, 0), so taken as a local
  // position the same record would put the child at y = 3 instead of 2.
  EXPECT_NEAR(Vec3::Distance(objects_[1]->transform()->position(), {3.f, 2.f, -3.f}), 0.f, 1e-4f);
}
