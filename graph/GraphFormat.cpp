#include "graph/GraphFormat.h"

#include "graph/DotWriter.h"
#include "graph/MermaidWriter.h"

void writeGraph(const ModelGraph& graph, GraphFormat format, std::ostream& out) {
  switch (format) {
    case GraphFormat::Dot:
      DotWriter(out).write(graph);
      return;
    case GraphFormat::Mermaid:
      MermaidWriter(out).write(graph);
      return;
  }
}
