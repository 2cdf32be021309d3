#include "emit/GenCppClassDeclaration.h"

#include "emit/UninitializedClassGeneratorException.h"
#include "emit/tolv.h"

namespace {
const std::string EMPTY_STRING = "";
const std::string DASH_H = "_H";
}  // namespace

const std::pair<std::string, std::string>& GenCppClassDeclaration::currentClass() const {
  if (classStack.empty()) throw new UninitializedClassGeneratorException;
  return classStack.top();
}

const std::string& GenCppClassDeclaration::className() const { return currentClass().first; }

bool GenCppClassDeclaration::superClassName(std::string& superName) const {
  const std::string& recorded = currentClass().second;
  if (recorded == EMPTY_STRING) return false;
  superName = recorded;
  return true;
}

std::string GenCppClassDeclaration::includeGuard(const std::string& name) {
  // One string, sized once: a guard is made for every header, twice.
  std::string guard;
  guard.reserve(name.size() + DASH_H.size());
  tolv::appendUpperCase(guard, name);
  return guard += DASH_H;
}

void GenCppClassDeclaration::openMultipleIncludeProtection(const std::string& name) {
  const std::string guard = includeGuard(name);
  outputStream << tolv::IFNDEF << guard << std::endl;
  outputStream << tolv::DEFINE << guard << std::endl;
  outputStream << std::endl;
}

void GenCppClassDeclaration::closeMultipleIncludeProtection() {
  outputStream << std::endl;
  outputStream << tolv::ENDIF << std::endl;
}

void GenCppClassDeclaration::openClassDeclaration(const std::string& name) {
  classStack.emplace(name, EMPTY_STRING);
  outputStream << indent << tolv::CLASS << name << tolv::OPEN_BRACE << std::endl;
  outputStream << indent << tolv::PUBLIC << tolv::COLON << std::endl;
  indent++;
}

void GenCppClassDeclaration::openClassDeclaration(const std::string& name,
                                                  const std::string& superName) {
  classStack.emplace(name, superName);
  outputStream << indent << tolv::CLASS << name << tolv::COLON << tolv::PUBLIC << superName
               << tolv::OPEN_BRACE << std::endl;
  outputStream << indent << tolv::PUBLIC << tolv::COLON << std::endl;
  indent++;
}

// The closed class leaves the stack, so className() names the enclosing one.
void GenCppClassDeclaration::closeClassDeclaration() {
  indent--;
  outputStream << indent << tolv::CLOSE_BRACE << tolv::SEMI_COLON << std::endl;
  if (!classStack.empty()) classStack.pop();
}
