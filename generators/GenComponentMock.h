#ifndef GENERATORS_GENCOMPONENTMOCK_H
#define GENERATORS_GENCOMPONENTMOCK_H

#include <ostream>
#include <string>

#include "emit/GenCppClassDeclaration.h"
#include "model/MCASVisitor.h"

// Renders the mock header of a component with top services: a class named
// `baseName` + "_mock" that derives from the component's nested class (the
// class that a provider derives from) and holds a gmock MOCK_METHOD for
// each top service, a type with a comma outside parentheses in parentheses
// of its own, as gmock requires. Its services' types see the component's
// status types, as they do in the interface class: the mock names each.
// The header includes nothing, as every generated header: a test includes
// <gmock/gmock.h> and the interface header first.
class GenComponentMock : public MCASVisitor, private GenCppClassDeclaration {
 public:
  GenComponentMock(std::ostream& out, const std::string& baseName);

  void visitModeComponent(const ModeComponent* component) override;
  void visitStatusAPI(const StatusAPI* statusAPI) override;
  void visitStatusVariable(const StatusVariable* variable) override;
  void visitServicesAPI(const ServicesAPI* servicesAPI) override;
  void visitServiceInterface(const ServiceInterface* service) override;

  virtual ~GenComponentMock();

 private:
  std::string baseName;
};

#endif
