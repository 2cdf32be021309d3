#ifndef TESTS_SUPPORT_MODELS_H
#define TESTS_SUPPORT_MODELS_H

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

#endif
