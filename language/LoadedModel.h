#ifndef LANGUAGE_LOADEDMODEL_H
#define LANGUAGE_LOADEDMODEL_H

#include <vector>

#include "language/Ast.h"
#include "language/HeaderNames.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

// The model objects of a checked model, linked as the generators expect.
// Each kind of object lives in one array sized up front, so that objects of a
// kind lie in memory in declaration order: the generators visit sets in
// address order, and this makes that order the order of the files.
class LoadedModel {
 public:
  // `model` must have passed checkModel without errors.
  explicit LoadedModel(const ModelAst& model);
  LoadedModel(const LoadedModel&) = delete;
  LoadedModel& operator=(const LoadedModel&) = delete;

  // Indexed as the declarations of the model.
  ModeComponent& component(std::size_t index) { return components[index]; }
  StatusAPIRefinement& refinement(std::size_t index) { return refinements[index]; }

 private:
  std::vector<CppType> cppTypes;
  std::vector<StatusType> statusTypes;
  std::vector<StatusVariable> variables;
  std::vector<ServicesAPI> servicesAPIs;
  std::vector<ServiceInterface> services;
  std::vector<StatusAPI> statusAPIs;
  std::vector<ModeComponent> components;
  std::vector<StatusVariableDemon> demons;
  std::vector<StatusAPIRefinement> refinements;
};

#endif
