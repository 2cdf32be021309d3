#ifndef MCGEN_GRAPHOUTPUT_H
#define MCGEN_GRAPHOUTPUT_H

#include <ostream>
#include <string>

#include "graph/GraphFormat.h"
#include "graph/ModelGraph.h"

std::string renderGraph(const ModelGraph& graph, GraphFormat format);

// Puts `text` into `file` as a header is put in place: no reader ever sees
// part of it, and a file that holds the same text is left alone. Reports a
// failure on `errors` and returns false.
bool writeGraphFile(const std::string& file, const std::string& text, std::ostream& errors);

#endif
