#ifndef MODEL_TYPE_H
#define MODEL_TYPE_H

#include <string>
#include <string_view>

#include "model/Documented.h"

class MCASVisitor;
class ServiceInterface;

// Everything that names a type in the model.
class Type {
 public:
  explicit Type(std::string_view typeName);
  virtual ~Type();
  virtual void Accept(MCASVisitor& visitor) const = 0;

  const std::string& getTypeName() const { return typeName; }

 private:
  std::string typeName;
};

// A plain type of the generated C++ code, named by its C++ text ("int").
class CppType : public Type {
 public:
  explicit CppType(std::string_view typeName);
  ~CppType() override;
  void Accept(MCASVisitor& visitor) const override;
};

// A named status type whose values are of a wrapped C++ type.
class StatusType : public Type, public Documented {
 public:
  StatusType(std::string_view typeName, const CppType* wrappedType);
  ~StatusType() override;
  void Accept(MCASVisitor& visitor) const override;

  const CppType* getWrappedType() const { return wrappedType; }

 private:
  const CppType* wrappedType;
};

// A demon: extends a status type and names the service to invoke when a value
// of that type is assigned. It bears the extended type's name.
class StatusVariableDemon : public Type {
 public:
  // A null `extends` gives a demon with an empty name rather than a crash.
  StatusVariableDemon(const StatusType* extends, const ServiceInterface* serviceToInvoke);
  ~StatusVariableDemon() override;
  void Accept(MCASVisitor& visitor) const override;

  const StatusType* getExtends() const { return extends; }
  const ServiceInterface* getServiceToInvoke() const { return serviceToInvoke; }

 private:
  const StatusType* extends;
  const ServiceInterface* serviceToInvoke;
};

#endif
