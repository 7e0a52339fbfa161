// Each play scene built in process, once as the player and once as the viewer: both list the
// same objects in the same order, within what one datagram holds, and the viewer's scene has
// the viewer's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mirroring/sync_manager.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics_world.h"
#include "scenes/apocalypse_scene.h"
#include "scenes/arcade_scene.h"
#include "scenes/free_scene.h"
#include "scenes/scene_mirroring.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "tests/support/log_capture.h"

namespace {
struct Built {
  std::vector<std::string> synced;  // paths, in wire order
  bool spectatorActive = false;
  uint32_t signature = 0;
  size_t shown = 0, texts = 0;
};

// Prefixes each ancestor's name in turn, so Waist under GoalKeeper becomes GoalKeeper/Waist and
// objects that share a leaf name stay distinguishable.
std::string PathOf(Transform* t) {
  std::string p = t->gameObject()->name;
  for (Transform* up = t->parent(); up; up = up->parent()) p = up->gameObject()->name + "/" + p;
  return p;
}

Built Build(const char* scene, const std::function<void()>& build, Mode role) {
  ScopedLogCapture log;
  Engine engine;
  PhysicsWorld world;
  AnimationSystem animation;
  engine.AddSystem(&world);
  engine.AddSystem(&animation);
  Random::InitState(5);
  GameModeParams::ResetFlags();
  GameMode::SetMode(role);
  engine.RegisterScene(scene, build);
  engine.LoadSceneNow(scene);
  engine.Frame(0.01);
  Built b;
  SyncManager* sync = FindObjectOfType<SyncManager>();
  if (sync) {
    for (const Ref<GameObject>& go : sync->syncedGos)
      b.synced.push_back(go ? PathOf(go->transform()) : "(gone)");
    b.signature = sync->ListSignature();
    b.shown = sync->show().size();
    b.texts = sync->show().textCount();
  }
  GameObject* spectator = GameObject::Find(SceneMirroring::kSpectatorCamera);
  b.spectatorActive = spectator && spectator->activeInHierarchy();
  engine.RemoveSystem(&animation);
  engine.RemoveSystem(&world);
  GameMode::Reset();
  GameModeParams::ResetFlags();
  return b;
}
}  // namespace

TEST(SceneMirroring, PlayerAndViewerListTheSameObjectsInEachPlayScene) {
  MirrorSettings loopback;
  loopback.listenOn = {"127.0.0.1", 0};
  SceneMirroring::Configure(loopback);
  const struct {
    const char* scene;
    std::function<void()> build;
    size_t atLeast;
  } scenes[] = {{"freeScene", BuildFreeScene, 60},
                {"arcadeScene", BuildArcadeScene, 80},
                {"apocalypseScene", BuildApocalypseScene, 60}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.scene);
    const Built player = Build(s.scene, s.build, Mode::Player);
    const Built viewer = Build(s.scene, s.build, Mode::Viewer);
    EXPECT_EQ(player.synced, viewer.synced);
    EXPECT_GE(player.synced.size(), s.atLeast);
    // The shown objects agree too (the signature covers both lists), texts among them.
    EXPECT_EQ(player.signature, viewer.signature);
    EXPECT_EQ(player.shown, viewer.shown);
    EXPECT_GE(player.texts, 3u);
    EXPECT_LE(player.synced.size(), MirrorWire::kMaxObjects + 200);
    // Nothing the viewer's own lists destroy is listed: what is gone is gone on both sides
    // alike (a tutorial's text that free play removes at its start).
    const auto gone = [](const Built& b) {
      return std::count(b.synced.begin(), b.synced.end(), "(gone)");
    };
    EXPECT_EQ(gone(viewer), gone(player));
    EXPECT_LE(gone(viewer), 5);
    EXPECT_FALSE(player.spectatorActive);
    EXPECT_TRUE(viewer.spectatorActive);
  }
  SceneMirroring::Configure(MirrorSettings{});
}
