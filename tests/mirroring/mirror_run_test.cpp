// Whole game: a viewer process mirrors a player process over loopback, both the real executable
// headless at the wall-clock pace, the player driven by the bot on real physics.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "mirroring/mirror_wire.h"
#include "mirroring/show_wire.h"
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
  std::string playerLog, viewerLog;
};

// The viewer started first, then the player for `seconds` (12 by default); both write a dump and
// a picture at the end (the viewer's holds the player's last state, the player's is the
// third-person view that the viewer's spectator camera shows). The viewer runs 4 s past the
// player's end, room for a slow start of either process on a busy machine. `meanwhile` runs
// beside the player with the viewer's port.
Pair RunPair(const std::string& name, const std::string& scene, const std::string& who,
             double seconds = 12, const std::function<void(uint16_t)>& meanwhile = {}) {
  Pair pair;
  const std::string& d = pair.dir = ScratchDir(name);
  const uint16_t port = FreePort();
  const std::string viewerEnd = std::to_string(seconds + 4);
  RunResult viewer;
  std::thread viewing([&] {
    viewer = RunVrfootball("--headless --realtime --role viewer --start-scene " + scene +
                           " --mirror-port 127.0.0.1:" + std::to_string(port) + " --seconds " +
                           viewerEnd + " --dump-scene " + d + "/v.json --screenshot " + d +
                           "/v.png@" + std::to_string(seconds + 3.5) + " --log " + d +
                           "/v.txt --prefs " + d + "/vp.json");
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::thread beside;
  if (meanwhile) beside = std::thread([&] { meanwhile(port); });
  RunResult player = RunVrfootball(
      "--headless --realtime --start-scene " + scene + " --player " + who +
      " --mirror-to 127.0.0.1:" + std::to_string(port) + " --seconds " + std::to_string(seconds) +
      " --seed 7 --dump-scene " + d + "/p.json --screenshot " + d +
      "/p.png --camera third-person --log " + d + "/p.txt --prefs " + d + "/pp.json");
  if (beside.joinable()) beside.join();
  viewing.join();
  EXPECT_EQ(player.status, 0) << player.output;
  EXPECT_EQ(viewer.status, 0) << viewer.output;
  if (player.status == 0 && viewer.status == 0) {
    pair.player = json::parse(ReadFile(d + "/p.json"));
    pair.viewer = json::parse(ReadFile(d + "/v.json"));
    pair.playerLog = ReadFile(d + "/p.txt");
    pair.viewerLog = ReadFile(d + "/v.txt");
  }
  return pair;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A third process's worth of datagrams that look like a player's, from two ports of their own,
// from 2 s to 8 s into the player's run: transform datagrams numbered a little above a player's
// count (60 a second) and far above it, every record 3 m off the pitch's middle or 10^6 m off
// with scales of 10^6, and show datagrams of another scene.
void Forge(uint16_t port) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  UdpSender transforms({"127.0.0.1", port}), shows({"127.0.0.1", port});
  std::vector<uint8_t> d(MirrorWire::DatagramLength(MirrorWire::kMaxObjects));
  std::vector<uint8_t> show(64);
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(6); ++k) {
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto number = static_cast<int32_t>(k % 2 ? 1000000 + k : 60 * (t + 2) + 150);
    MirrorWire::WritePacketNumber(d.data(), number);
    for (size_t i = 0; i < MirrorWire::kMaxObjects; ++i) {
      const bool absurd = k % 3 == 0;
      MirrorWire::WriteRecord(d.data(), i,
                              {absurd ? Vector3{1e6f, 0, 1e6f} : Vector3{3, 0, 3}, Quat::identity,
                               Vector3{absurd ? 1e6f : 1.f}, true});
    }
    transforms.Send(d.data(), d.size());
    ShowWire::Writer w(show.data(), show.size());
    w.Header(number, 0, "arcadeScene");
    shows.Send(show.data(), w.length());
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
}

// Pixels of the goal's picture sequence ("GOAL!" over the goal, white or gold) in the upper
// middle of a picture.
int GoalPixels(const PngPicture& px) {
  int n = 0;
  for (int y = px.height * 3 / 100; y < px.height * 15 / 100; ++y)
    for (int x = px.width * 41 / 100; x < px.width * 59 / 100; ++x) {
      const unsigned char* p = &px.rgba[4 * (static_cast<size_t>(y) * px.width + x)];
      n += (p[0] > 230 && p[1] > 230 && p[2] > 230) || (p[0] > 230 && p[1] > 180 && p[2] < 90);
    }
  return n;
}

// The bot plays free play and scores; a third sender forges datagrams all the while. The viewer
// follows the player alone and shows his game: the same objects, texts and celebration.
TEST(MirrorRun, AViewerProcessShowsThePlayersGame) {
  const Pair pair = RunPair("mirror_run", "freeScene", "bot", 12, Forge);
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

  // Whom it follows, said once; both forging ports ignored, each named once; nobody plays in
  // front of its sensor; the other scene of the forged show datagrams is not loaded.
  EXPECT_EQ(Count(pair.viewerLog, "I engine: viewer follows the player at 127.0.0.1:"), 1)
      << pair.viewerLog;
  EXPECT_EQ(Count(pair.viewerLog, "W SyncManager: ignoring datagrams from 127.0.0.1:"), 2)
      << pair.viewerLog;
  EXPECT_EQ(Count(pair.viewerLog, "bot:"), 0);
  EXPECT_EQ(v["activeScene"], "freeScene");
  // Every text as the player's (the statistics line is each side's own), after the bot's goal.
  ASSERT_TRUE(std::regex_search(pair.playerLog, std::regex("engine: bot kicks \\d+ goals [1-9]")))
      << pair.playerLog;
  std::map<std::string, std::string> viewedTexts;
  for (const json& o : v["objects"])
    if (o.contains("text")) viewedTexts[o["path"]] = o["text"];
  int texts = 0;
  for (const json& o : p["objects"]) {
    if (!o.contains("text") || o["name"] == "NetDebugText") continue;
    EXPECT_EQ(viewedTexts[o["path"]], o["text"].get<std::string>()) << o["path"];
    ++texts;
  }
  EXPECT_GE(texts, 5);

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
  // "GOAL!" over the goal in both, on the same pixels.
  const PngPicture pp = LoadPng(d + "/p.png"), vp = LoadPng(d + "/v.png");
  const int goalInPlayer = GoalPixels(pp), goalInViewer = GoalPixels(vp);
  EXPECT_GT(goalInPlayer, 800);
  EXPECT_NEAR(goalInViewer, goalInPlayer, goalInPlayer / 10);
}

// The player's run ends while his kick flies at the goal: the viewer's ball is where the
// player's was in his last frame (the datagram of a frame holds that frame's poses).
TEST(MirrorRun, TheViewersBallIsThePlayersOfTheSameFrameWhileItFlies) {
  const Pair pair = RunPair("mirror_flight", "freeScene", "bot", 7.7);
  ASSERT_FALSE(pair.player.is_null());
  // Stand-in i shows the i-th ball in creation order (the dump's order); the kicked one flies.
  int flying = -1, i = 0;
  for (const json& o : pair.player["objects"]) {
    if (o["tag"] != "Ball" || o["path"].get<std::string>().find('/') != std::string::npos) continue;
    const float z = o["position"][2].get<float>();
    if (z < 0.5f && z > -8.5f) {
      flying = i;
      const json* standIn = Named(pair.viewer, "MirroredBall" + std::to_string(i));
      ASSERT_TRUE(standIn);
      EXPECT_LT(Distance(o["position"], (*standIn)["position"]), 0.01f) << "ball " << i;
    }
    ++i;
  }
  ASSERT_GE(flying, 0) << "no ball in flight at the player's end";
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
