#include "model/StatusAPIRefinement.h"

#include "model/MCASVisitor.h"

void StatusAPIRefinement::Accept(MCASVisitor& visitor) { visitor.visitStatusAPIRefinement(this); }
