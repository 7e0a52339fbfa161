// Whole game: a viewer process mirrors a player process over loopback, both the real executable
// headless at the wall-clock pace, the player driven by the bot on real physics.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "platform/net/udp_socket.h"
#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {
using nlohmann::json;

// A loopback port that was free a moment ago.
uint16_t FreePort() {
  UdpListener probe({"127.0.0.1", 0}, [](const uint8_t*, size_t) {});
  return probe.port();
}

const json* Named(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

bool HasComponent(const json& dump, const std::string& className) {
  for (const json& o : dump["objects"])
    for (const json& c : o["components"])
      if (c == className) return true;
  return false;
}

float Distance(const json& a, const json& b) {
  float d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const float d = a[i].get<float>() - b[i].get<float>();
    d2 += d * d;
  }
  return std::sqrt(d2);
}

// Pixels of the avatar's shirt colour.
std::vector<bool> ShirtMask(const std::string& path, int& count) {
  const PngPicture px = LoadPng(path);
  std::vector<bool> mask(px.rgba.size() / 4);
  count = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const unsigned char* p = &px.rgba[4 * i];
    mask[i] = p[0] > 60 && p[1] < 40 && p[2] < 40 && p[0] > 2 * p[1];
    count += mask[i];
  }
  return mask;
}
}  // namespace

struct Pair {
  std::string dir;
  json player, viewer;
};

// The viewer started first, then the player for 12 s; both write a dump and a picture at the
// end (the viewer's holds the player's last state, the player's is the third-person view that
// the viewer's spectator camera shows). The viewer runs 3 s past the player's end, room for a
// slow start of either process on a busy machine.
Pair RunPair(const std::string& name, const std::string& scene, const std::string& who) {
  Pair pair;
  const std::string& d = pair.dir = ScratchDir(name);
  const std::string port = std::to_string(FreePort());
  RunResult viewer;
  std::thread viewing([&] {
    viewer = RunVrfootball("--headless --realtime --role viewer --start-scene " + scene +
                           " --mirror-port 127.0.0.1:" + port + " --seconds 16 --dump-scene " + d +
                           "/v.json --screenshot " + d + "/v.png@15.5 --log " + d +
                           "/v.txt --prefs " + d + "/vp.json");
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  RunResult player =
      RunVrfootball("--headless --realtime --start-scene " + scene + " --player " + who +
                    " --mirror-to 127.0.0.1:" + port + " --seconds 12 --seed 7 --dump-scene " + d +
                    "/p.json --screenshot " + d + "/p.png --camera third-person --log " + d +
                    "/p.txt --prefs " + d + "/pp.json");
  viewing.join();
  EXPECT_EQ(player.status, 0) << player.output;
  EXPECT_EQ(viewer.status, 0) << viewer.output;
  if (player.status == 0 && viewer.status == 0) {
    pair.player = json::parse(ReadFile(d + "/p.json"));
    pair.viewer = json::parse(ReadFile(d + "/v.json"));
  }
  return pair;
}

TEST(MirrorRun, AViewerProcessShowsThePlayersGame) {
  const Pair pair = RunPair("mirror_run", "freeScene", "bot");
  ASSERT_FALSE(pair.player.is_null());
  const std::string& d = pair.dir;
  const json& p = pair.player;
  const json& v = pair.viewer;
  int checked = 0;
  for (const char* name :
       {"MirroredBall0", "MirroredBall1", "torso", "neck", "LeftHandCollider", "RightHandCollider",
        "LeftFootPivot", "RightFootPivot", "VRCamera", "DropMachine", "KickButton/RedSphere",
        "MirroredJoint0", "MirroredJoint12", "shoulderRight"}) {
    std::string leaf = name;
    leaf = leaf.substr(leaf.rfind('/') + 1);
    const json* a = Named(p, leaf);
    const json* b = Named(v, leaf);
    ASSERT_TRUE(a && b) << name;
    EXPECT_LT(Distance((*a)["position"], (*b)["position"]), 0.05f) << name;
    EXPECT_EQ((*a)["active"], (*b)["active"]) << name;
    ++checked;
  }
  EXPECT_EQ(checked, 14);
  // The player had a ball in play, and the viewer's stand-in shows it.
  ASSERT_TRUE(Named(p, "Ball(Clone)"));
  EXPECT_TRUE((*Named(v, "MirroredBall0"))["active"].get<bool>());
  EXPECT_LT(
      Distance((*Named(p, "Ball(Clone)"))["position"], (*Named(v, "MirroredBall0"))["position"]),
      0.05f);
  // The viewer's sensor readers and the player's stand-in models are gone.
  for (const char* part : {"TPoseCalibration", "HeadSkeletonMover", "RiggedAvatar"}) {
    EXPECT_TRUE(HasComponent(p, part)) << part;
    EXPECT_FALSE(HasComponent(v, part)) << part;
  }
  EXPECT_FALSE(Named(p, "MirroredBallModel"));
  EXPECT_TRUE(
      std::regex_search((*Named(v, "NetDebugText"))["text"].get<std::string>(),
                        std::regex(R"(^FPS: \d+; Unpack time: \d+; Time between frames: \d+$)")));

  // The avatar stands on the same pixels in both pictures.
  int inPlayer = 0, inViewer = 0;
  std::vector<bool> a = ShirtMask(d + "/p.png", inPlayer);
  std::vector<bool> b = ShirtMask(d + "/v.png", inViewer);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(inPlayer, 2000);
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  EXPECT_GT(static_cast<double>(both) / either, 0.9) << inPlayer << " " << inViewer;
}

// A viewer reaches the play scene through the launch and the menu like a player, and its scene
// is the viewer's: the spectator's view, no sensor readers, a listening socket on loopback.
TEST(MirrorRun, AViewerReachesFreePlayThroughTheMenu) {
  const std::string d = ScratchDir("mirror_menu");
  RunResult r = RunVrfootball(
      "--headless --role viewer --player bot:free --seconds 16 --seed 3 "
      "--mirror-port 127.0.0.1:" +
      std::to_string(FreePort()) + " --dump-scene " + d + "/v.json --log " + d + "/v.txt --prefs " +
      d + "/vp.json");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadFile(d + "/v.txt");
  EXPECT_NE(log.find("engine: scene loaded freeScene"), std::string::npos) << log;
  const json v = json::parse(ReadFile(d + "/v.json"));
  EXPECT_EQ(v["activeScene"], "freeScene");
  const json* spectator = Named(v, "SpectatorCamera");
  ASSERT_TRUE(spectator);
  EXPECT_TRUE((*spectator)["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(HasComponent(v, "RiggedAvatar"));
  EXPECT_FALSE(HasComponent(v, "ButtonPusherControl"));
  EXPECT_TRUE(HasComponent(v, "SyncManager"));
  // No player sent anything: the statistics line was never written.
  EXPECT_EQ((*Named(v, "NetDebugText"))["text"], "");
}

// The arcade: the keeper's whole figure, the wall players and the attack points' droppers,
// compared object by object by their paths.
TEST(MirrorRun, AViewerOfTheArcadeShowsTheKeeperAndTheWall) {
  const Pair pair = RunPair("mirror_arcade", "arcadeScene", "bot:arcade");
  ASSERT_FALSE(pair.player.is_null());
  std::map<std::string, const json*> viewed;
  for (const json& o : pair.viewer["objects"]) viewed[o["path"].get<std::string>()] = &o;
  int keeperBones = 0, wall = 0, droppers = 0;
  for (const json& o : pair.player["objects"]) {
    const std::string path = o["path"];
    const bool keeper = path.rfind("GoalKeeperModel/GoalKeeper/Waist", 0) == 0;
    // The hunters' hips (their standing figures beside them keep their own stance).
    const bool wallPlayer = path.rfind("WallGuys/", 0) == 0 &&
                            path.find("Animation") == std::string::npos && path.size() > 6 &&
                            path.compare(path.size() - 6, 6, "/Waist") == 0;
    const bool dropper = path.rfind("AttackPoints/", 0) == 0 && o["name"] == "Dropper";
    if (!keeper && !wallPlayer && !dropper) continue;
    ASSERT_TRUE(viewed.count(path)) << path;
    EXPECT_LT(Distance(o["position"], (*viewed[path])["position"]), 0.05f) << path;
    EXPECT_EQ(o["activeInHierarchy"], (*viewed[path])["activeInHierarchy"]) << path;
    keeperBones += keeper;
    wall += wallPlayer;
    droppers += dropper;
  }
  EXPECT_GE(keeperBones, 18);
  EXPECT_GE(wall, 3);
  EXPECT_EQ(droppers, 5);
  // The hunters' bones come from the player; the standing figures beside them keep their own
  // stance, and which of the two shows is mirrored.
  const auto components = [](const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
      if (o["path"] == path) return o["components"];
    return json::array();
  };
  const std::string hunter = "GoalKeeperModel/GoalKeeper";
  EXPECT_NE(components(pair.player, hunter).dump().find("Animator"), std::string::npos);
  EXPECT_EQ(components(pair.viewer, hunter).dump().find("Animator"), std::string::npos);
  EXPECT_NE(components(pair.viewer, "GoalKeeperModel/GoalKeeperAnimation").dump().find("Animator"),
            std::string::npos);
  int flags = 0;
  for (const json& o : pair.player["objects"]) {
    const std::string name = o["name"];
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "Shown") != 0) continue;
    ++flags;
    ASSERT_TRUE(viewed.count(o["path"])) << name;
    EXPECT_EQ(o["active"], (*viewed[o["path"]])["active"]) << name;
  }
  EXPECT_EQ(flags, 8);
  for (const char* part : {"HumanoidInvKinematic", "RagdollActivator", "AttackPointChanger"}) {
    EXPECT_TRUE(HasComponent(pair.player, part)) << part;
    EXPECT_FALSE(HasComponent(pair.viewer, part)) << part;
  }
}
