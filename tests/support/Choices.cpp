#include "Choices.h"

std::uint32_t Choices::below(std::uint32_t n) {
  // Rejection keeps every value equally likely: of the 2^32 outputs, the last
  // 2^32 mod n would favour the small values.
  const std::uint64_t range = std::uint64_t(1) << 32;
  const std::uint64_t limit = range - range % n;
  for (;;) {
    const std::uint64_t value = engine();
    if (value < limit) return static_cast<std::uint32_t>(value % n);
  }
}
