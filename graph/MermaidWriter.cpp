#include "graph/MermaidWriter.h"

#include <string>
#include <vector>

namespace {

// Lines of a quoted label, joined by line breaks. Inside the quotes Mermaid
// reads "#name;" and "#number;" as the character they stand for, and takes
// the rest as HTML; so every character that means something to either is
// written as such an entity. (Mermaid also breaks the line at a backslash
// and an 'n', however written, after a "<br>"; no valid model has a
// backslash.)
std::string label(const std::vector<std::string>& lines) {
  std::string text = "\"";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "<br>";
    for (const char c : lines[i]) {
      switch (c) {
        case '"': text += "#quot;"; break;
        case '#': text += "#35;"; break;
        case '&': text += "#amp;"; break;
        case '<': text += "#lt;"; break;
        case '>': text += "#gt;"; break;
        case '\\': text += "#92;"; break;
        case '`': text += "#96;"; break;
        case '{': text += "#123;"; break;
        case '|': text += "#124;"; break;
        case '}': text += "#125;"; break;
        default: text += c;
      }
    }
  }
  return text + "\"";
}

// Node ids are numbered: a component's name could be a word of Mermaid's
// own ("end", "graph").
std::string nodeId(std::size_t component) { return "c" + std::to_string(component); }

}  // namespace

void MermaidWriter::write(const ModelGraph& graph) {
  out << "flowchart TD\n";
  bool anyImported = false;
  for (std::size_t i = 0; i < graph.components.size(); ++i) {
    const GraphComponent& component = graph.components[i];
    std::vector<std::string> lines = headingLines(component);
    for (std::vector<std::string> more : {variableLines(component), serviceLines(component)}) {
      lines.insert(lines.end(), more.begin(), more.end());
    }
    out << "  " << nodeId(i) << "[" << label(lines) << "]";
    if (component.imported) out << ":::imported";
    out << "\n";
    anyImported |= component.imported;
  }
  for (const GraphTrigger& trigger : graph.triggers) {
    out << "  " << nodeId(trigger.from) << (trigger.warned ? " -.->|" : " -->|")
        << label(triggerLabelLines(graph, trigger)) << "| " << nodeId(trigger.to) << "\n";
  }
  if (anyImported) out << "  classDef imported stroke-dasharray: 5 5\n";
}
