#ifndef LANGUAGE_CHECKS_LOADEDMODEL_H
#define LANGUAGE_CHECKS_LOADEDMODEL_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "language/checks/ModelResolution.h"
#include "language/syntax/Ast.h"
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

// Room for a fixed number of objects, each made once in its own place, in
// any order and from any thread (one thread for each place). The owner
// destroys what it made.
template <typename T>
class Places {
 public:
  Places() = default;
  ~Places() {
    if (room) ::operator delete(room, std::align_val_t(alignof(T)));
  }
  Places(const Places&) = delete;
  Places& operator=(const Places&) = delete;

  // Room for `count` objects; once.
  void allocate(std::size_t count) {
    if (count > 0) {
      room = static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(alignof(T))));
    }
  }
  template <typename... Arguments>
  T& make(std::size_t index, Arguments&&... arguments) {
    return *::new (static_cast<void*>(room + index)) T(std::forward<Arguments>(arguments)...);
  }
  void destroy(std::size_t index) { room[index].~T(); }
  T& operator[](std::size_t index) { return room[index]; }

 private:
  T* room = nullptr;
};

// The model objects of a checked model, linked as the generators expect.
// Each kind of object lives in one array sized up front, so that objects of a
// kind lie in memory in declaration order: the generators visit sets in
// address order, and this makes that order the order of the files.
//
// A model is built all at once, or planned and then built a component at a
// time, from several threads: a component's objects need only the types,
// which the plan builds, and their own places, which it gives them.
class LoadedModel {
 public:
  // `model` must have passed checkModel without errors, which gave
  // `resolution`; both are read while the model is built, not after.
  LoadedModel(const ModelAst& model, const ModelResolution& resolution);

  struct Planned {};
  // Builds the types and gives every other object its place; then each
  // component is built by buildComponent, and then the refinements.
  LoadedModel(Planned, const ModelAst& model, const ModelResolution& resolution);
  ~LoadedModel();
  LoadedModel(const LoadedModel&) = delete;
  LoadedModel& operator=(const LoadedModel&) = delete;

  std::size_t componentCount() const { return componentsBuilt.size(); }
  // Once for each component; components may be built on different threads
  // at once. What a component holds is only read after it is built.
  void buildComponent(std::size_t index);
  // After every component is built; the model is then complete.
  void buildRefinements();

  // Indexed as the declarations of the model.
  ModeComponent& component(std::size_t index) { return components[index].object; }
  StatusAPIRefinement& refinement(std::size_t index) { return refinements[index].object; }

 private:
  // Where one component's objects go.
  struct ComponentPlace {
    std::uint32_t firstVariable = 0;
    std::uint32_t statusAPI = NO_PLACE;
    std::uint32_t servicesAPI[2] = {NO_PLACE, NO_PLACE};  // top, bottom
    std::uint32_t firstService[2] = {0, 0};
  };
  static constexpr std::uint32_t NO_PLACE = UINT32_MAX;

  void plan();
  const Type* typeOf(const TypeText& type) const;
  // The text of the doc comment of the declaration at `declared`, held
  // here; null for none.
  const std::string* docOf(const SourceLocation& declared) const {
    if (docComments.empty()) return nullptr;
    const auto found = docComments.find(declared);
    return found == docComments.end() ? nullptr : &found->second;
  }
  // What of one component has been made so far.
  struct Made {
    bool statusAPI = false;
    std::size_t variables = 0;
    bool servicesAPI[2] = {false, false};
    std::size_t services[2] = {0, 0};
    bool component = false;
  };
  // Everything of a component that is built.
  Made allOf(std::size_t index) const;
  void destroyComponent(std::size_t index, const Made& made);

  const ModelAst* source;
  const ModelResolution* resolution;
  // A copy: the objects outlive the syntax tree.
  const std::unordered_map<SourceLocation, std::string, SourceLocationHash> docComments;

  std::vector<CppType> cppTypes;
  std::unordered_map<std::string_view, std::size_t> cppTypeIndex;
  std::vector<StatusType> statusTypes;
  std::vector<ComponentPlace> places;
  // One byte for each component, set by the thread that built it.
  std::vector<unsigned char> componentsBuilt;
  Places<Held<StatusVariable>> variables;
  Places<ServicesAPI> servicesAPIs;
  Places<ServiceInterface> services;
  Places<Held<StatusAPI>> statusAPIs;
  Places<Held<ModeComponent>> components;
  std::vector<StatusVariableDemon> demons;
  std::vector<Held<StatusAPIRefinement>> refinements;
};

#endif
