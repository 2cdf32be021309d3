// Writes the property test's random models for a run of seeds into a file,
// each seed's model and then its mutation, each text followed by a NUL byte:
//   random_models FIRST COUNT FILE
// Built for Node.js beside the engine, so that the playground's tests meet
// the same models as the property test.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "RandomModels.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: random_models FIRST COUNT FILE\n";
    return 2;
  }
  const auto first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto count = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  std::ofstream out(argv[3], std::ios::binary);
  for (std::uint32_t seed = first; seed < first + count; ++seed) {
    const RandomModel model = randomModel(seed);
    out << model.text() << '\0' << mutated(model, seed).text() << '\0';
  }
  out.close();
  return out ? 0 : 1;
}
