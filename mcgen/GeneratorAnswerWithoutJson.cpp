// The answers of generators for an mcgen built without nlohmann_json: it
// runs no generator (the command line says so before anything is read).
#include "mcgen/GeneratorAnswer.h"

bool generatorsSupported() { return false; }

bool readGeneratorAnswer(const std::string&, bool, GeneratorAnswer&, std::string& error) {
  error = "an answer that this mcgen cannot read: it was built without nlohmann_json";
  return false;
}
