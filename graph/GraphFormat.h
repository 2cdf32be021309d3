#ifndef GRAPH_GRAPHFORMAT_H
#define GRAPH_GRAPHFORMAT_H

#include <ostream>
#include <string>

struct ModelGraph;

enum class GraphFormat { Dot, Mermaid, Svg };

// Writes `graph` in `format` with that format's writer.
void writeGraph(const ModelGraph& graph, GraphFormat format, std::ostream& out);
std::string graphText(const ModelGraph& graph, GraphFormat format);
// The SVG picture, fit to stand in an HTML page (no XML declaration).
std::string inlineSvgOf(const ModelGraph& graph);

#endif
