#include "model/StatusVariable.h"

#include "model/MCASVisitor.h"

void StatusVariable::Accept(MCASVisitor& visitor) const { visitor.visitStatusVariable(this); }
