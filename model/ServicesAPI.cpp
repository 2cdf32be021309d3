#include "model/ServicesAPI.h"

#include "model/MCASVisitor.h"

void ServicesAPI::Accept(MCASVisitor& visitor) const { visitor.visitServicesAPI(this); }
