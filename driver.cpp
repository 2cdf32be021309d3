// The example program: builds the sb/vp model in code, checks it, and writes
// its three headers into the current working directory.

// The model checks hold in every build, Release included.
#undef NDEBUG
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "emit/Naming.h"
#include "generators/GenConstraintTriggerRefinements.h"
#include "generators/GenModeComponentInterface.h"
#include "generators/GenStatusTypeRefinement.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/StatusUpdateRefinement.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

namespace {

const std::string EMPTY_STRING = "";
// The only C++ types of the model: parameter types are checked by address.
const CppType INT_TYPE("int");
const CppType FLOAT_TYPE("float");

// A header is written through a stream that never reports; this looks once,
// after the header is complete, and says on standard error what was lost.
// `openErrno` is errno as the open left it, since a later write may change it.
bool reportIfLost(const std::ofstream& stream, const std::string& fileName, int openErrno) {
  if (stream.good()) return false;
  const int reason = stream.is_open() ? errno : openErrno;
  std::cerr << "driver: cannot write " << fileName << ": "
            << (reason != 0 ? std::strerror(reason) : "write failed") << std::endl;
  return true;
}

int openErrnoOf(std::ofstream& stream, const std::string& fileName) {
  errno = 0;
  stream.open(fileName, std::ios::out | std::ios::trunc);
  return stream.is_open() ? 0 : errno;
}

}  // namespace

int main() {
  std::string variableName = "position";
  StatusType statusPosition("STATUS_POSITION", &INT_TYPE);
  StatusVariable position(variableName, &statusPosition);
  ServicesAPI vpServices;
  ServiceInterface update_view("update_view", &vpServices, nullptr);
  std::string indexParamName = "index";
  std::string offsetParamName = "offset";
  update_view.appendParameter(indexParamName, &INT_TYPE);
  update_view.appendParameter(offsetParamName, &FLOAT_TYPE);
  std::vector<std::string> parameterNames;
  update_view.getParameterNames(parameterNames);
  for (const std::string& name : parameterNames) {
    std::cout << "++ Found parameter named: " << name << " in update_view" << std::endl;
  }
  assert(update_view.lookupParameter(indexParamName) == &INT_TYPE);
  assert(update_view.lookupParameter(offsetParamName) == &FLOAT_TYPE);
  std::vector<const Type*> paramTypes;
  update_view.getParameterTypes(paramTypes);
  assert(paramTypes[0] == &INT_TYPE);
  assert(paramTypes[1] == &FLOAT_TYPE);
  StatusUpdateRefinement firstImplementation(&update_view, nullptr);
  StatusUpdateRefinement secondImplementation(&update_view, nullptr);
  update_view.addServiceImplementation(&firstImplementation);
  update_view.addServiceImplementation(&secondImplementation);
  vpServices.addService(&update_view);
  ModeComponent vp("vp", nullptr, nullptr, &vpServices);
  vpServices.setContainer(&vp);
  StatusAPI sbStatus;
  ServicesAPI sbServices;
  ModeComponent sb("sb", &sbStatus, &sbServices, nullptr);
  sbStatus.setParent(&sb);
  sbStatus.addStatusVar(variableName, &position);
  StatusVariableDemon demon(&statusPosition, &update_view);
  StatusAPIRefinement refinement(&sbStatus, &demon, &vp);

  bool lost = false;

  const std::string interfaceFileName = CG_InterfaceHeaderFileName(sb.getName());
  std::ofstream interfaceFile;
  const int interfaceOpenErrno = openErrnoOf(interfaceFile, interfaceFileName);
  GenModeComponentInterface interfaceGenerator(interfaceFile, sb.getName());
  sb.Accept(interfaceGenerator);
  lost |= reportIfLost(interfaceFile, interfaceFileName, interfaceOpenErrno);

  const std::string refinementFileName = CG_StatusTypeRefinementFileName(sb.getName());
  std::ofstream refinementFile;
  const int refinementOpenErrno = openErrnoOf(refinementFile, refinementFileName);
  GenStatusTypeRefinement refinementGenerator(refinementFile, sb.getName());
  sb.Accept(refinementGenerator);
  lost |= reportIfLost(refinementFile, refinementFileName, refinementOpenErrno);

  const std::string triggerFileName =
      CG_ConstraintUpdateRefinementFileName(sb.getName(), EMPTY_STRING, EMPTY_STRING);
  std::ofstream triggerFile;
  const int triggerOpenErrno = openErrnoOf(triggerFile, triggerFileName);
  GenConstraintTriggerRefinements triggerGenerator(triggerFile, sb.getName());
  refinement.Accept(triggerGenerator);
  lost |= reportIfLost(triggerFile, triggerFileName, triggerOpenErrno);

  return lost ? 1 : 0;
}
