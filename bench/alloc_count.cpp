/*
 * Replaces the C allocation functions with versions that count a call and pass it on to glibc.
 * Each call raises a thread-local and a process-wide counter, so a benchmark takes the difference
 * of two Count() readings around its work. Calls are counted, not bytes or frees, and a failed
 * call counts too.
 */
#include "bench/alloc_count.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VRF_NO_ALLOC_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define VRF_NO_ALLOC_COUNT 1
#endif
#endif

namespace {
// Initial-exec thread-local storage of the program itself: reading it allocates nothing.
thread_local long long t_allocations = 0;
std::atomic<long long> g_allocations{0};

// Nothing calls this when the replacements are compiled out, hence the attribute.
[[maybe_unused]] void Counted() {
  ++t_allocations;
  // Relaxed order is enough because the total does not guard other data.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace alloc_count {
#ifdef VRF_NO_ALLOC_COUNT
bool Works() { return false; }
#else
bool Works() { return true; }
#endif
long long Count() { return t_allocations; }
long long Total() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace alloc_count

#ifndef VRF_NO_ALLOC_COUNT
// glibc's own allocator behind the replacements.
extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t alignment, size_t n);

void* malloc(size_t n) {
  Counted();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  Counted();
  return __libc_calloc(n, size);
}
// Counts once even when the block is resized in place.
void* realloc(void* p, size_t n) {
  Counted();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  Counted();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  Counted();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  Counted();
  void* p = __libc_memalign(alignment, n);
  // The error is returned, and `out` is left untouched.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif
