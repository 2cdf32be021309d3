#ifndef LANGUAGE_CHECKS_MODELRESOLUTION_H
#define LANGUAGE_CHECKS_MODELRESOLUTION_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "language/checks/GeneratedCode.h"
#include "language/syntax/Ast.h"

// What the names of a model refer to, as the checker resolved them: indices
// into the model's declarations (the first of two of one name). Loading the
// model and drawing it link by these, and look no name up again. Complete
// for a model in which the checker found no error.
struct ModelResolution {
  static constexpr std::uint32_t NONE = UINT32_MAX;

  // What a refinement's names refer to.
  struct Refinement {
    std::uint32_t refined = NONE;     // the component refined
    std::uint32_t referenced = NONE;  // the one referenced: named, else the provider
    std::uint32_t statusType = NONE;  // the demon's
    std::uint32_t provider = NONE;    // the component whose service the demon invokes
    bool bottom = false;              // the service is one of its bottom services
    std::uint32_t service = NONE;     // the service's place in its section
  };

  // The status type of every status variable, components and their
  // variables in declaration order.
  std::vector<std::uint32_t> variableTypes;
  // The types of services (return and parameter types) that are a status
  // type, with it; every other type is a C++ type.
  std::unordered_map<const TypeText*, std::uint32_t> statusTypeTexts;
  std::vector<Refinement> refinements;  // one per refinement
  // Every header of the model, as the generated code's description gives
  // them: the checks need them, and a large model's take a while to make.
  std::vector<HeaderName> headers;
};

#endif
