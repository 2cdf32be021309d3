#ifndef LSP_COMPLETIONS_H
#define LSP_COMPLETIONS_H

#include <string>
#include <string_view>
#include <vector>

#include "lsp/Documents.h"
#include "lsp/ModelIndex.h"
#include "lsp/Protocol.h"

// What is expected where the cursor stands, read from the tokens before it.
struct CompletionContext {
  enum class Expected {
    Nothing,
    Keywords,     // where a declaration, a section or a refinement's item starts
    StatusTypes,  // where a type is expected
    Components,   // after refine, invokes and references
    Services,     // after "component."
    ImportPath,   // inside the string of an import
  };
  Expected expected = Expected::Nothing;
  std::vector<std::string> keywords;  // for Keywords (and the types' "void")
  std::string component;              // for Services
  std::string typed;                  // what of the word (or path) is typed already
};

// The context at the end of `before`, the text of a file up to the cursor.
CompletionContext completionContextOf(std::string_view before);

struct CompletionCandidate {
  std::string label;
  int kind;  // the protocol's CompletionItemKind
  std::string detail;
  std::string documentation;  // the declaration's doc comment, if any
};

// The names that fit a context, of `index` (which may be null), in order;
// import paths are not among them (they come from the folders).
std::vector<CompletionCandidate> completionsOf(const CompletionContext& context,
                                               const ModelIndex* index);

// textDocument/completion: the candidates at a place, and inside an
// import's string the model files and folders beside the file and in its
// import folders.
std::vector<CompletionItem> completion(Documents& documents, const TextDocumentPositionParams& params);

#endif
