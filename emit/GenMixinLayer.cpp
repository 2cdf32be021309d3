#include "emit/GenMixinLayer.h"

#include "emit/tolv.h"

void GenMixinLayer::openMixinLayerClassDeclaration(const std::string& name) {
  outputStream << indent << tolv::TEMPLATE << tolv::OPEN_TEMPLATE_PARAMS << tolv::TYPENAME
               << mixinLayerParameter << tolv::CLOSE_TEMPLATE_PARAMS << std::endl;
  openClassDeclaration(name, mixinLayerParameter);
}
