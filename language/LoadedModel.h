#ifndef LANGUAGE_LOADEDMODEL_H
#define LANGUAGE_LOADEDMODEL_H

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "language/Ast.h"
#include "language/HeaderNames.h"
#include "language/ModelResolution.h"
#include "model/ModeComponent.h"
#include "model/ServiceInterface.h"
#include "model/ServicesAPI.h"
#include "model/StatusAPI.h"
#include "model/StatusAPIRefinement.h"
#include "model/StatusVariable.h"
#include "model/Type.h"

// One model object held by value. Some model classes have virtual functions
// but no virtual destructor, and compilers rightly warn when a container
// destroys such a class directly; as a member it is plainly destroyed as
// itself. It sits at the start of its holder, so holders in an array keep
// the objects in array order in memory.
template <typename T>
struct Held {
  template <typename... Arguments>
  explicit Held(Arguments&&... arguments) : object(std::forward<Arguments>(arguments)...) {}
  T object;
};

// The model objects of a checked model, linked as the generators expect.
// Each kind of object lives in one array sized up front, so that objects of a
// kind lie in memory in declaration order: the generators visit sets in
// address order, and this makes that order the order of the files.
class LoadedModel {
 public:
  // Told, as the model objects are built, that the first `count`
  // components are complete; from then on they are only read, so that other
  // threads may render their headers while the rest are built. When
  // building fails (out of memory), told so by a count of FAILED before any
  // object is freed: the threads reading them must be stopped first.
  using Progress = std::function<void(LoadedModel& model, std::size_t count)>;
  static constexpr std::size_t FAILED = static_cast<std::size_t>(-1);

  // `model` must have passed checkModel without errors, which gave
  // `resolution`.
  LoadedModel(const ModelAst& model, const ModelResolution& resolution,
              const Progress& progress = {});
  LoadedModel(const LoadedModel&) = delete;
  LoadedModel& operator=(const LoadedModel&) = delete;

  // Indexed as the declarations of the model.
  ModeComponent& component(std::size_t index) { return components[index].object; }
  StatusAPIRefinement& refinement(std::size_t index) { return refinements[index].object; }

 private:
  void build(const ModelAst& model, const ModelResolution& resolution, const Progress& progress);

  std::vector<CppType> cppTypes;
  std::vector<StatusType> statusTypes;
  std::vector<Held<StatusVariable>> variables;
  std::vector<ServicesAPI> servicesAPIs;
  std::vector<ServiceInterface> services;
  std::vector<Held<StatusAPI>> statusAPIs;
  std::vector<Held<ModeComponent>> components;
  std::vector<StatusVariableDemon> demons;
  std::vector<Held<StatusAPIRefinement>> refinements;
};

#endif
