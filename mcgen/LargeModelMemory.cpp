#include "mcgen/LargeModelMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A quarter of what a limit on the process's memory allows, if it sets one:
// the heap grows into what the run needs, and no further.
std::size_t withinLimits(std::size_t bytes) {
  struct rlimit limits[2] {};
  ::getrlimit(RLIMIT_AS, &limits[0]);
  ::getrlimit(RLIMIT_DATA, &limits[1]);
  for (const struct rlimit& limit : limits) {
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur / 4 < bytes) {
      bytes = static_cast<std::size_t>(limit.rlim_cur / 4);
    }
  }
  return bytes;
}

}  // namespace

void prepareMemoryFor(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && defined(M_TOP_PAD)
  constexpr std::uintptr_t LARGE_PAGE = 2 * 1024 * 1024;
  constexpr int USUAL_TOP_PAD = 128 * 1024;
  // Every block, of every thread, from the one heap, which grows by `bytes`
  // at once and never shrinks: a block of its own mapping, or the heap of
  // another thread, would take its pages one by one. The threads then share
  // the heap's lock.
  bytes = withinLimits(bytes);
  if (bytes > INT_MAX / 2) bytes = INT_MAX / 2;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // A block larger than what the heap has left makes it grow now; volatile,
  // so that the compiler keeps the allocation.
  void* volatile block = std::malloc(256 * 1024);
  const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // Later growth takes what it needs: with the pad, an allocation near a
  // limit would fail where the block alone still fits.
  mallopt(M_TOP_PAD, USUAL_TOP_PAD);
  const std::uintptr_t first = (before + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
  const std::uintptr_t end = after & ~(LARGE_PAGE - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  std::free(block);
#else
  (void)bytes;
#endif
}
