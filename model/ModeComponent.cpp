#include "model/ModeComponent.h"

#include "model/MCASVisitor.h"

ModeComponent::ModeComponent(const std::string& name, const StatusAPI* statusInterface,
                             const ServicesAPI* topInterface, const ServicesAPI* bottomInterface)
    : name(name),
      statusInterface(statusInterface),
      topInterface(topInterface),
      bottomInterface(bottomInterface) {}

void ModeComponent::Accept(MCASVisitor& visitor) { visitor.visitModeComponent(this); }
