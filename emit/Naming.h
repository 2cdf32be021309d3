#ifndef EMIT_NAMING_H
#define EMIT_NAMING_H

#include <string>

// Pieces of generated file names and of generated identifiers.
inline const std::string DOT_H = ".H";
inline const std::string CG_IMPL_SUFFIX = "_impl";
inline const std::string CG_STATUS_TYPE_REFINEMENTS_SUFFIX = "_status_type_refinement";
inline const std::string CG_UPDATE_REFINEMENT_INFIX1 = "_status_constraint_";
inline const std::string CG_UPDATE_REFINEMENT_INFIX2 = "_updates_";
inline const std::string CG_MOCK_SUFFIX = "_mock";
inline const std::string CG_CONDITION_IMPL_MIXIN = "condition_impl";
inline const std::string CG_STATUS_MIXIN = "status";
// The refinement layers name the status type N of the layer below
// SUPERCLASS_N; the status type refinement and the trigger class must agree.
inline const std::string CG_SUPERCLASS_PREFIX = "SUPERCLASS_";
// The trigger class's member function that gives it its provider, and the
// suffix of its pointer member to the provider ("vpP").
inline const std::string CG_INITIALIZE_CONSTRAINT = "initializeConstraint";
inline const std::string CG_POINTER_SUFFIX = "P";

// The pieces are joined as they are: no case change, no check.
inline std::string CG_InterfaceHeaderFileName(const std::string& componentName) {
  return componentName + DOT_H;
}

inline std::string CG_StatusTypeRefinementFileName(const std::string& componentName) {
  return componentName + CG_STATUS_TYPE_REFINEMENTS_SUFFIX + DOT_H;
}

// The mock class of a component, and its header.
inline std::string CG_MockClassName(const std::string& componentName) {
  return componentName + CG_MOCK_SUFFIX;
}

inline std::string CG_MockFileName(const std::string& componentName) {
  return CG_MockClassName(componentName) + DOT_H;
}

inline std::string CG_ConstraintUpdateRefinementFileName(const std::string& refinedComponent,
                                                         const std::string& statusTypeName,
                                                         const std::string& referencedComponent) {
  return refinedComponent + CG_UPDATE_REFINEMENT_INFIX1 + statusTypeName +
         CG_UPDATE_REFINEMENT_INFIX2 + referencedComponent + DOT_H;
}

#endif
