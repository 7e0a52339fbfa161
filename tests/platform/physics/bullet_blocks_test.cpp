// Bullet's small blocks are kept and handed out again: they are aligned, keep what is written in
// them, and a body moving between the broadphase's trees takes nothing new from the heap.
#include "platform/physics/bullet_blocks.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/alloc_count.h"

namespace {

TEST(BulletBlocks, BlocksAreAlignedAndKeepTheirBytesWhenReused) {
  struct Block {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  auto take = [&](int round) {
    for (size_t size : {1u, 15u, 16u, 17u, 96u, 200u, 511u, 512u, 513u, 4096u})
      for (int align : {4, 16, 64}) {
        auto* p = static_cast<unsigned char*>(btAlignedAlloc(size, align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(align), 0u)
            << size << " bytes aligned to " << align;
        const auto fill = static_cast<unsigned char>(blocks.size() * 7 + round);
        std::memset(p, fill, size);
        blocks.push_back({p, size, fill});
      }
  };
  auto check = [&] {
    for (const Block& b : blocks)
      for (size_t i = 0; i < b.size; ++i) ASSERT_EQ(b.p[i], b.fill) << b.size << " bytes";
  };
  take(0);
  check();
  // Every other block goes back and is taken again among the kept ones.
  std::vector<Block> kept;
  for (size_t i = 0; i < blocks.size(); ++i)
    if (i % 2)
      btAlignedFree(blocks[i].p);
    else
      kept.push_back(blocks[i]);
  blocks = kept;
  const unsigned long long reused = BulletBlocks::Reused();
  take(1);
  check();
  if (BulletBlocks::Kept()) {
    EXPECT_GT(BulletBlocks::Reused(), reused);
  }
  for (const Block& b : blocks) btAlignedFree(b.p);
}

// One proxy moves every step; another rests for a few steps (and goes over to the tree of the
// fixed ones), then moves again (and comes back), over and over.
TEST(BulletBlocks, AProxyGoingBetweenTheBroadphaseTreesTakesNothingNew) {
  if (!BulletBlocks::Kept() || !alloc_count::Works())
    GTEST_SKIP() << "Bullet's blocks are not kept or allocations are not counted in this build";
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  auto box = [](float x) {
    return std::pair{btVector3(x - 0.5f, 0, 0), btVector3(x + 0.5f, 1, 1)};
  };
  auto [loA, hiA] = box(0);
  auto [loB, hiB] = box(10);
  auto [loC, hiC] = box(20);
  btBroadphaseProxy* moving = broadphase.createProxy(loA, hiA, 0, nullptr, 1, 1, &dispatcher);
  btBroadphaseProxy* resting = broadphase.createProxy(loB, hiB, 0, nullptr, 1, 1, &dispatcher);
  btBroadphaseProxy* still = broadphase.createProxy(loC, hiC, 0, nullptr, 1, 1, &dispatcher);
  long long before = 0;
  for (int cycle = 0; cycle < 40; ++cycle) {
    if (cycle == 5) before = alloc_count::Count();
    for (int step = 0; step < 6; ++step) {
      auto [lo, hi] = box(0.01f * static_cast<float>(step % 2));
      broadphase.setAabb(moving, lo, hi, &dispatcher);
      if (step == 0) {
        auto [rlo, rhi] = box(10 + 0.01f * static_cast<float>(cycle % 2));
        broadphase.setAabb(resting, rlo, rhi, &dispatcher);
      }
      broadphase.calculateOverlappingPairs(&dispatcher);
    }
  }
  EXPECT_EQ(alloc_count::Count() - before, 0);
  for (btBroadphaseProxy* p : {moving, resting, still}) broadphase.destroyProxy(p, &dispatcher);
}

}  // namespace
