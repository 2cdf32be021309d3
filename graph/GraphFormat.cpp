#include "graph/GraphFormat.h"

#include <sstream>

#include "graph/DotWriter.h"
#include "graph/MermaidWriter.h"
#include "graph/SvgWriter.h"

void writeGraph(const ModelGraph& graph, GraphFormat format, std::ostream& out) {
  switch (format) {
    case GraphFormat::Dot:
      DotWriter(out).write(graph);
      return;
    case GraphFormat::Mermaid:
      MermaidWriter(out).write(graph);
      return;
    case GraphFormat::Svg:
      SvgWriter(out, true).write(graph);
      return;
  }
}

std::string inlineSvgOf(const ModelGraph& graph) {
  std::ostringstream text;
  SvgWriter(text, false).write(graph);
  return text.str();
}

std::string graphText(const ModelGraph& graph, GraphFormat format) {
  std::ostringstream text;
  writeGraph(graph, format, text);
  return text.str();
}
