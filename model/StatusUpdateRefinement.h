#ifndef MODEL_STATUSUPDATEREFINEMENT_H
#define MODEL_STATUSUPDATEREFINEMENT_H

class OCLConstraintAST;  // opaque: stored, never followed
class ServiceInterface;

// One implementation of a service, guarded by a constraint.
class StatusUpdateRefinement {
 public:
  StatusUpdateRefinement(const ServiceInterface* service, const OCLConstraintAST* constraint)
      : service(service), constraint(constraint) {}

 private:
  [[maybe_unused]] const ServiceInterface* service;
  [[maybe_unused]] const OCLConstraintAST* constraint;
};

#endif
