#ifndef TESTS_SUPPORT_RANDOMMODELS_H
#define TESTS_SUPPORT_RANDOMMODELS_H

#include <cstdint>
#include <string>
#include <vector>

#include "Choices.h"

// A token of a generated model file, with what it stands for, so that a
// mutation changes the model and not the C++ type text in it (mcgen takes
// type text as the user's C++ and does not check it).
struct ModelToken {
  enum class Role {
    Structure,  // punctuation and the language's words
    Name,       // a declared or referred-to name of the model
    TypeName,   // the one name of a type, which a name of the model may replace
    TypeText,   // other pieces of a type, left alone
  };
  std::string text;
  Role role;
  // For a TypeName: the names that the same place also sees (the services of
  // its section, the parameters before it).
  std::vector<std::string> nearby;
};

// A model in the language, as tokens, and its text.
struct RandomModel {
  std::vector<ModelToken> tokens;
  // What the model's headers declare at global or class scope, and their
  // include guards: names a mutated type may take.
  std::vector<std::string> typeNames;
  std::string text() const;
};

// Random models that mcgen's language accepts: every name used is declared,
// nothing is declared twice, and demons invoke top services without
// parameters. The names are drawn so that they often meet what the headers
// declare (nested classes, layers, include guards, members of the trigger
// class, predefined macros, the standard headers' macros and global types),
// which the checks must catch.
RandomModel randomModel(std::uint32_t seed);

// `model` with one token replaced by another name, deleted or doubled.
RandomModel mutated(const RandomModel& model, std::uint32_t seed);

#endif
