#ifndef TESTS_SUPPORT_MODELS_H
#define TESTS_SUPPORT_MODELS_H

#include <deque>
#include <sstream>
#include <string>

#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

// The example program's model: sb's status variable position triggers vp's
// update_view(int index, float offset).
struct ExampleModel {
  CppType intType{"int"};
  CppType floatType{"float"};
  StatusType statusPosition{"STATUS_POSITION", &intType};
  StatusVariable position{"position", &statusPosition};
  ServicesAPI vpServices;
  ServiceInterface updateView{"update_view", &vpServices, nullptr};
  ModeComponent vp{"vp", nullptr, nullptr, &vpServices};
  StatusAPI sbStatus;
  ServicesAPI sbServices;
  ModeComponent sb{"sb", &sbStatus, &sbServices, nullptr};
  StatusVariableDemon demon{&statusPosition, &updateView};
  StatusAPIRefinement refinement{&sbStatus, &demon, &vp};

  ExampleModel() {
    updateView.appendParameter("index", &intType);
    updateView.appendParameter("offset", &floatType);
    vpServices.addService(&updateView);
    vpServices.setContainer(&vp);
    sbStatus.setParent(&sb);
    sbStatus.addStatusVar("position", &position);
  }
};

// Renders what one generator writes for one node into a string.
template <typename Generator, typename Node>
std::string render(Node& node, const std::string& baseName) {
  std::ostringstream out;
  Generator generator(out, baseName);
  node.Accept(generator);
  return out.str();
}

// A component of `count` status variables, each of a status type of its own:
// more lines than a generator gathers before it writes to its stream.
struct ManyVariables {
  // A status variable held as a member, so that the deque destroys it as
  // itself: the class has virtual functions and no virtual destructor, which
  // compilers warn about when a container destroys one directly.
  struct HeldVariable {
    StatusVariable variable;
  };

  CppType intType{"int"};
  std::deque<StatusType> types;
  std::deque<HeldVariable> variables;
  StatusAPI status;
  ModeComponent component{"many", &status, nullptr, nullptr};

  explicit ManyVariables(int count) {
    for (int i = 0; i < count; ++i) {
      types.emplace_back("STATUS_" + std::to_string(i), &intType);
      variables.push_back({StatusVariable("v" + std::to_string(i), &types.back())});
      status.addStatusVar("v" + std::to_string(i), &variables.back().variable);
    }
  }

  // Whether the component's text holds, as they are, the lines that the
  // generator writes for each variable visited alone, one after the other in
  // address order (a variable visited alone is written at no indentation, so
  // the blanks that start lines are left out of both), and these are more
  // than a few blocks of text.
  template <typename Generator>
  bool writesEachAsAlone() {
    std::ostringstream alone;
    Generator generator(alone, "many");
    for (const StatusVariable* variable : status.getStatusVars()) variable->Accept(generator);
    const std::string variables = unindented(alone.str());
    return variables.size() > 3 * 4096 &&
           unindented(render<Generator>(component, "many")).find(variables) != std::string::npos;
  }

 private:
  static std::string unindented(const std::string& text) {
    std::string result;
    bool lineStart = true;
    for (const char c : text) {
      if (lineStart && c == ' ') continue;
      lineStart = c == '\n';
      result += c;
    }
    return result;
  }
};

#endif
