#ifndef MODEL_MCASVISITOR_H
#define MODEL_MCASVISITOR_H

class CppType;
class StatusAPIRefinement;
class ModeComponent;
class StatusAPI;
class ServicesAPI;
class ServiceInterface;
class StatusType;
class StatusUpdateRefinement;
class StatusVariable;
class StatusVariableDemon;

// One visit per kind of model node. Every default does nothing, so a visitor
// overrides only the nodes it renders. Traversal is the visitor's own job:
// a node's Accept only calls back here.
class MCASVisitor {
 public:
  MCASVisitor() = default;

  virtual void visitCppType(const CppType*) {}
  virtual void visitStatusAPIRefinement(const StatusAPIRefinement*) {}
  virtual void visitModeComponent(const ModeComponent*) {}
  virtual void visitStatusAPI(const StatusAPI*) {}
  virtual void visitServicesAPI(const ServicesAPI*) {}
  virtual void visitServiceInterface(const ServiceInterface*) {}
  virtual void visitStatusType(const StatusType*) {}
  virtual void visitStatusUpdateRefinement(const StatusUpdateRefinement*) {}
  virtual void visitStatusVariable(const StatusVariable*) {}
  virtual void visitStatusVariableDemon(const StatusVariableDemon*) {}
};

#endif
