#ifndef GRAPH_MODELGRAPH_H
#define GRAPH_MODELGRAPH_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "language/checks/ModelResolution.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Ast.h"

// A checked model as a picture of it shows it: components as nodes and
// refinements as the triggers between them. Plain data, in the order of the
// model's declarations; the writers of each format only lay it out.

struct GraphVariable {
  std::string name;
  std::string statusType;
  std::string wrappedType;  // the C++ type the status type wraps
};

struct GraphService {
  std::string signature;  // "void update_view(int index, float offset)"
  bool bottom = false;
};

struct GraphComponent {
  std::string name;
  bool imported = false;  // declared in a file that another file imports
  std::vector<GraphVariable> variables;
  std::vector<GraphService> services;  // top ones first, as declared
};

// One refinement: assigning a value of `statusType` in component `from`
// invokes `service` of component `to` (indices into the components).
struct GraphTrigger {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string statusType;
  std::string service;
  // The component the refinement references, when it is not `to`.
  std::optional<std::size_t> references;
  // The generated trigger needs help to compile: the service takes
  // parameters, or is a bottom service.
  bool warned = false;
};

struct ModelGraph {
  std::vector<GraphComponent> components;
  std::vector<GraphTrigger> triggers;
};

// `model` must have passed checkModel without errors, which gave
// `resolution`; `files` are the files it was read from.
ModelGraph graphOf(const ModelAst& model, const ModelResolution& resolution,
                   const SourceFiles& files);

// The lines that every format shows, so that the formats agree.
std::vector<std::string> headingLines(const GraphComponent& component);
std::vector<std::string> variableLines(const GraphComponent& component);
std::vector<std::string> serviceLines(const GraphComponent& component);  // bottom ones marked
std::vector<std::string> triggerLabelLines(const ModelGraph& graph, const GraphTrigger& trigger);

#endif
