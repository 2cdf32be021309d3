#ifndef TESTS_SUPPORT_CHOICES_H
#define TESTS_SUPPORT_CHOICES_H

#include <cstdint>
#include <random>
#include <vector>

// Uniform choices from std::mt19937, whose output the standard fixes; the
// standard distributions are not fixed and differ between libraries, so the
// same seed would give other models elsewhere.
class Choices {
 public:
  explicit Choices(std::uint32_t seed) : engine(seed) {}

  // Uniform in [0, n); n > 0.
  std::uint32_t below(std::uint32_t n);
  bool percent(std::uint32_t chance) { return below(100) < chance; }
  template <typename T>
  const T& among(const std::vector<T>& items) {
    return items[below(static_cast<std::uint32_t>(items.size()))];
  }

 private:
  std::mt19937 engine;
};

#endif
