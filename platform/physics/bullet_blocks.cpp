#include "platform/physics/bullet_blocks.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VRF_BULLET_OWN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define VRF_BULLET_OWN_HEAP 1
#endif
#endif

namespace {
constexpr size_t kGrain = 16;         // block sizes step by this; also the header
constexpr uint32_t kSizes = 32;       // kept blocks hold up to kSizes * kGrain bytes
constexpr uint32_t kUnkept = kSizes;  // a block handed back to malloc
struct Header {
  void* raw;      // what malloc gave
  uint32_t size;  // its size class, or kUnkept
};
static_assert(sizeof(Header) <= kGrain);

struct FreeBlock {
  FreeBlock* next;
};

std::mutex g_mu;
FreeBlock* g_free[kSizes] = {};
unsigned long long g_reused = 0;

Header& HeaderOf(void* p) { return *reinterpret_cast<Header*>(static_cast<char*>(p) - kGrain); }

[[maybe_unused]] void* Allocate(size_t n, int alignment) {
  const auto align = static_cast<size_t>(alignment > 0 ? alignment : 1);
  if (n == 0) n = 1;
  const size_t size = (n + kGrain - 1) / kGrain;  // in grains
  if (align <= kGrain && size <= kSizes) {
    const auto kind = static_cast<uint32_t>(size - 1);
    void* raw = nullptr;
    {
      std::lock_guard lock(g_mu);
      if (FreeBlock* b = g_free[kind]) {
        g_free[kind] = b->next;
        ++g_reused;
        raw = b;
      }
    }
    if (!raw) raw = std::malloc((size + 1) * kGrain);  // malloc's blocks are 16-aligned
    if (!raw) return nullptr;
    void* p = static_cast<char*>(raw) + kGrain;
    HeaderOf(p) = {raw, kind};
    return p;
  }
  void* raw = std::malloc(n + kGrain + align);
  if (!raw) return nullptr;
  auto at = reinterpret_cast<uintptr_t>(raw) + kGrain;
  at = (at + align - 1) / align * align;
  void* p = reinterpret_cast<void*>(at);
  HeaderOf(p) = {raw, kUnkept};
  return p;
}

[[maybe_unused]] void Free(void* p) {
  if (!p) return;
  const Header h = HeaderOf(p);
  if (h.size == kUnkept) {
    std::free(h.raw);
    return;
  }
  auto* b = static_cast<FreeBlock*>(h.raw);
  std::lock_guard lock(g_mu);
  b->next = g_free[h.size];
  g_free[h.size] = b;
}

// Before main, so that no block Bullet frees was taken from another heap.
bool Install() {
#ifdef VRF_BULLET_OWN_HEAP
  return false;
#else
  btAlignedAllocSetCustomAligned(Allocate, Free);
  return true;
#endif
}
const bool g_installed = Install();
}  // namespace

namespace BulletBlocks {
bool Kept() { return g_installed; }
unsigned long long Reused() {
  std::lock_guard lock(g_mu);
  return g_reused;
}
}  // namespace BulletBlocks
