#ifndef GRAPH_MERMAIDWRITER_H
#define GRAPH_MERMAIDWRITER_H

#include <ostream>

#include "graph/ModelGraph.h"

// Writes a model graph as a Mermaid flowchart: each component a node that
// lists its name, its status variables and its services; each trigger an
// edge, dotted when it carries a warning; imported components drawn dashed.
class MermaidWriter {
 public:
  explicit MermaidWriter(std::ostream& out) : out(out) {}
  void write(const ModelGraph& graph);

 private:
  std::ostream& out;
};

#endif
