#ifndef GRAPH_SVGWRITER_H
#define GRAPH_SVGWRITER_H

#include <ostream>

#include "graph/ModelGraph.h"

// Draws a model graph as SVG, laid out by mcgen itself (LayeredLayout.h): each
// component a box of its name, status variables and services, in a
// monospaced font, so that the width of its text is known here; each trigger
// an arrow from the refined component to the provider, its label at its
// middle; an imported component and a trigger with a warning dashed. A box is
// a <rect class="component"> with its place and size, so that a reader finds
// them. Well-formed XML; `standalone` puts the XML declaration first, for a
// file of its own, else it is fit to stand in an HTML page.
class SvgWriter {
 public:
  SvgWriter(std::ostream& out, bool standalone) : out(out), standalone(standalone) {}
  void write(const ModelGraph& graph);

 private:
  std::ostream& out;
  const bool standalone;
};

#endif
