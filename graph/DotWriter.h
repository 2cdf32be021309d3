#ifndef GRAPH_DOTWRITER_H
#define GRAPH_DOTWRITER_H

#include <ostream>

#include "graph/ModelGraph.h"

// Writes a model graph in Graphviz's DOT language: each component a record
// of its name, its status variables and its services; each trigger an edge,
// dashed when it carries a warning; imported components drawn dashed.
class DotWriter {
 public:
  explicit DotWriter(std::ostream& out) : out(out) {}
  void write(const ModelGraph& graph);

 private:
  void writeComponent(const GraphComponent& component);
  void writeTrigger(const ModelGraph& graph, const GraphTrigger& trigger);

  std::ostream& out;
};

#endif
