#include "model/Type.h"

#include "model/MCASVisitor.h"

Type::Type(std::string_view typeName) : typeName(typeName) {}
Type::~Type() = default;

CppType::CppType(std::string_view typeName) : Type(typeName) {}
CppType::~CppType() = default;
void CppType::Accept(MCASVisitor& visitor) const { visitor.visitCppType(this); }

StatusType::StatusType(std::string_view typeName, const CppType* wrappedType)
    : Type(typeName), wrappedType(wrappedType) {}
StatusType::~StatusType() = default;
void StatusType::Accept(MCASVisitor& visitor) const { visitor.visitStatusType(this); }

namespace {
const std::string& nameOf(const StatusType* type) {
  static const std::string none;
  return type ? type->getTypeName() : none;
}
}  // namespace

StatusVariableDemon::StatusVariableDemon(const StatusType* extends,
                                         const ServiceInterface* serviceToInvoke)
    : Type(nameOf(extends)), extends(extends), serviceToInvoke(serviceToInvoke) {}
StatusVariableDemon::~StatusVariableDemon() = default;
void StatusVariableDemon::Accept(MCASVisitor& visitor) const {
  visitor.visitStatusVariableDemon(this);
}
