#ifndef GENERATORS_GENMODECOMPONENTINTERFACE_H
#define GENERATORS_GENMODECOMPONENTINTERFACE_H

#include <ostream>
#include <string>

#include "emit/GenCppClassDeclaration.h"
#include "emit/LineText.h"
#include "model/MCASVisitor.h"

// Renders the interface header of a component: a class named `baseName`
// with a `status` typedef per status variable, and a nested class named
// `baseName` upper-cased that declares the top services as pure virtuals.
class GenModeComponentInterface : public MCASVisitor, private GenCppClassDeclaration {
 public:
  GenModeComponentInterface(std::ostream& out, const std::string& baseName);
  using GenCppClassDeclaration::reportOriginsTo;
  // With doc comments on, the model's doc comments stand above the class
  // (the component's), each status typedef (its status type's, then its
  // variable's) and each service (its own, then "@param" for each
  // parameter's).
  using GenCppClassDeclaration::writeDocComments;

  void visitCppType(const CppType* type) override;
  void visitModeComponent(const ModeComponent* component) override;
  void visitStatusAPI(const StatusAPI* statusAPI) override;
  void visitServicesAPI(const ServicesAPI* servicesAPI) override;
  void visitServiceInterface(const ServiceInterface* service) override;
  void visitStatusType(const StatusType* type) override;
  void visitStatusVariable(const StatusVariable* variable) override;

  virtual ~GenModeComponentInterface();

 private:
  std::string baseName;
  // The lines of the status variables, written to the stream after the
  // last of the interface's (at once for a variable visited alone).
  LineText line;
  bool listingVariables = false;
  // The text of a listed variable's line around its types' names: made once
  // for the listing.
  std::string aroundNames[3];
};

#endif
