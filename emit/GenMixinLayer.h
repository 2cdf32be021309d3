#ifndef EMIT_GENMIXINLAYER_H
#define EMIT_GENMIXINLAYER_H

#include <string>

#include "emit/GenCppClassDeclaration.h"

// A declaration writer that also opens mixin layers: class templates that
// derive from their one template parameter.
class GenMixinLayer : public GenCppClassDeclaration {
 public:
  explicit GenMixinLayer(std::ostream& out) : GenCppClassDeclaration(out) {}

  void openMixinLayerClassDeclaration(const std::string& name);

 protected:
  const std::string mixinLayerParameter = "MIXIN_LAYER_PARAMETER";
};

#endif
