/*
 * Reads a request from, and writes a result to, one flat run of netstrings. Nothing names the
 * fields: the order of the calls is the format, so the other side has to read and write in exactly
 * this order. A list is preceded by its count, and what may be absent by a flag.
 */
#include "playground/EngineWire.h"

#include <vector>

#include "playground/Netstrings.h"

namespace {

// The count goes first: the lines "ab" and "c" are written as 2, ab, c.
void putLines(NetstringWriter& out, const std::vector<std::string>& lines) {
  out.put(lines.size());
  for (const std::string& line : lines) out.put(line);
}

// A fixed run of seven fields, so a note needs no count of its own.
void putNote(NetstringWriter& out, const EngineNote& note) {
  out.put(note.place.file)
      .put(note.place.line)
      .put(note.place.column)
      .put(note.place.offset)
      .put(note.place.length)
      .put(note.message)
      .put(note.fix);
}

void putGraph(NetstringWriter& out, const ModelGraph& graph) {
  out.put(graph.components.size());
  for (const GraphComponent& component : graph.components) {
    out.put(component.name).put(component.imported);
    putLines(out, headingLines(component));
    putLines(out, variableLines(component));
    putLines(out, serviceLines(component));
  }
  out.put(graph.triggers.size());
  for (const GraphTrigger& trigger : graph.triggers) {
    out.put(trigger.from).put(trigger.to).put(trigger.warned);
    putLines(out, triggerLabelLines(graph, trigger));
  }
}

}  // namespace

// On false, `request` may hold the files and arguments read before the failure, so it must not be
// used.
bool readEngineRequest(std::string_view bytes, EngineRequest& request) {
  NetstringReader in(bytes);
  request = {};
  // A count can be no more than the netstrings left, each of 3 bytes or more.
  for (std::size_t files = in.number(); files > 0 && !in.failed() && files <= bytes.size();
       --files) {
    const std::string_view name = in.bytes();
    const std::string_view text = in.bytes();
    request.files.push_back({std::string(name), std::string(text)});
  }
  for (std::size_t count = in.number(); count > 0 && !in.failed() && count <= bytes.size();
       --count) {
    request.arguments.emplace_back(in.bytes());
  }
  // Bytes left over after the last argument also make the request invalid.
  return !in.failed() && in.atEnd();
}

std::string writeEngineResult(const EngineResult& result) {
  NetstringWriter out;
  out.put(result.exitCode).put(result.out).put(result.errors);
  out.put(result.outputs.size());
  for (const EngineOutput& output : result.outputs) {
    // The count of spans closes the output's fixed fields, and the five fields of each span follow
    // before the next output begins.
    out.put(output.name).put(output.text).put(output.spans.size());
    for (const EngineSpan& span : output.spans) {
      out.put(span.begin)
          .put(span.end)
          .put(span.file)
          .put(span.declarationBegin)
          .put(span.declarationEnd);
    }
  }
  out.put(result.diagnostics.size());
  for (const EngineDiagnostic& diagnostic : result.diagnostics) {
    out.put(diagnostic.error).put(diagnostic.name);
    putNote(out, diagnostic.body);
    out.put(diagnostic.notes.size());
    for (const EngineNote& note : diagnostic.notes) putNote(out, note);
  }
  // Written even when there is no graph, so that the reader knows whether graph fields follow.
  out.put(result.graph.has_value());
  if (result.graph) putGraph(out, *result.graph);
  return out.text();
}
