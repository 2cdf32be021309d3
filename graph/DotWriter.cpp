#include "graph/DotWriter.h"

#include <string>
#include <vector>

namespace {

// Text inside a double-quoted DOT string, where a backslash starts an escape.
std::string quotedText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string quoted(const std::string& text) { return '"' + quotedText(text) + '"'; }

// Text of a record field, where braces, bars and angle brackets also mean
// something (fields, and ports) unless escaped.
std::string fieldText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '{':
      case '}':
      case '|':
      case '<':
      case '>':
      case '"':
      case '\\':
        escaped += '\\';
        break;
      default:
        break;
    }
    escaped += c;
  }
  return escaped;
}

// A record field of left-aligned lines ("\l" ends each).
std::string leftAligned(const std::vector<std::string>& lines) {
  std::string field;
  for (const std::string& line : lines) field += fieldText(line) + "\\l";
  return field;
}

// Centred lines, each escaped as `escape` does.
std::string centred(const std::vector<std::string>& lines, std::string (*escape)(const std::string&)) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\\n";
    text += escape(line);
  }
  return text;
}

}  // namespace

void DotWriter::write(const ModelGraph& graph) {
  out << "digraph model {\n"
         "  node [shape=record, fontname=\"Helvetica\", fontsize=10];\n"
         "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  for (const GraphComponent& component : graph.components) writeComponent(component);
  for (const GraphTrigger& trigger : graph.triggers) writeTrigger(graph, trigger);
  out << "}\n";
}

void DotWriter::writeComponent(const GraphComponent& component) {
  // Braces turn the fields top to bottom in a graph drawn top to bottom.
  out << "  " << quoted(component.name) << " [label=\"{" << centred(headingLines(component), fieldText) << "|"
      << leftAligned(variableLines(component)) << "|" << leftAligned(serviceLines(component)) << "}\"";
  if (component.imported) out << ", style=dashed";
  out << "];\n";
}

void DotWriter::writeTrigger(const ModelGraph& graph, const GraphTrigger& trigger) {
  out << "  " << quoted(graph.components[trigger.from].name) << " -> "
      << quoted(graph.components[trigger.to].name) << " [label=\""
      << centred(triggerLabelLines(graph, trigger), quotedText) << "\"";
  if (trigger.warned) out << ", style=dashed";
  out << "];\n";
}
