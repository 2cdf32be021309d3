#include "lsp/Completions.h"

#include <filesystem>
#include <optional>
#include <set>

#include "language/diagnostics/Diagnostics.h"
#include "language/sources/SourceFiles.h"
#include "language/syntax/Keywords.h"
#include "language/syntax/Lexer.h"

namespace {

// The protocol's CompletionItemKind values used here.
constexpr int KIND_METHOD = 2;
constexpr int KIND_CLASS = 7;
constexpr int KIND_KEYWORD = 14;
constexpr int KIND_FILE = 17;
constexpr int KIND_FOLDER = 19;
constexpr int KIND_STRUCT = 22;

// Completions of an import's path, at most.
constexpr std::size_t MOST_PATHS = 200;

enum class Block { Component, StatusSection, ServicesSection, Refinement, Other };

bool isWord(const Token& token, Keyword keyword) {
  return token.kind == TokenKind::Identifier && token.text == textOf(keyword);
}

std::vector<std::string> keywordsAt(KeywordPlace place) {
  const std::vector<std::string_view>& words = keywordsStarting(place);
  return {words.begin(), words.end()};
}

// The model files and folders that an import's path may go on with: in the
// folder of the file and its import folders, below what is `typed` of it.
std::vector<std::string> importPathsFrom(RootCheck& check, std::uint32_t file,
                                         const std::string& typed) {
  namespace fs = std::filesystem;
  std::vector<std::string> folders{fs::path(check.paths[file]).parent_path().string()};
  folders.insert(folders.end(), check.flags.importDirs.begin(), check.flags.importDirs.end());
  const std::size_t slash = typed.rfind('/');
  const std::string typedFolder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
  std::set<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code error;
    fs::directory_iterator entries(fs::path(folder) / typedFolder, error);
    for (; !error && entries != fs::directory_iterator() && paths.size() < MOST_PATHS;
         entries.increment(error)) {
      const fs::directory_entry& entry = *entries;
      const std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code ignored;
      if (entry.is_directory(ignored)) {
        paths.insert(typedFolder + name + "/");
      } else if (entry.path().extension() == ".mc" && entry.path().string() != check.paths[file]) {
        paths.insert(typedFolder + name);
      }
    }
  }
  return {paths.begin(), paths.end()};
}

}  // namespace

CompletionContext completionContextOf(std::string_view before) {
  using Expected = CompletionContext::Expected;
  SourceFiles scratchFiles;
  Diagnostics scratch(scratchFiles);
  Lexer lexer(before, 0, scratch);
  // The tokens as they come, keeping only what the context needs, so that
  // completion at the end of a large file takes no memory of its size: the
  // blocks the cursor is in, from the tokens that open them, the first
  // token of the statement, and the last few tokens.
  std::vector<Block> blocks;
  std::optional<Token> statementFirst;
  std::size_t inStatement = 0;  // tokens of the statement so far
  std::vector<Token> recent;    // the last four, the last one last
  for (Token token{}; lexer.next(token), token.kind != TokenKind::EndOfFile;) {
    if (recent.size() == 4) recent.erase(recent.begin());
    recent.push_back(token);
    if (inStatement++ == 0) statementFirst = token;
    if (token.kind == TokenKind::LeftBrace) {
      Block block = Block::Other;
      const Token& first = *statementFirst;
      if (blocks.empty() && isWord(first, Keyword::Component)) block = Block::Component;
      if (blocks.empty() && isWord(first, Keyword::Refine)) block = Block::Refinement;
      if (!blocks.empty() && blocks.back() == Block::Component) {
        if (isWord(first, Keyword::Status)) block = Block::StatusSection;
        if (isWord(first, Keyword::Top) || isWord(first, Keyword::Bottom)) block = Block::ServicesSection;
      }
      blocks.push_back(block);
      inStatement = 0;
    } else if (token.kind == TokenKind::RightBrace) {
      if (!blocks.empty()) blocks.pop_back();
      inStatement = 0;
    } else if (token.kind == TokenKind::Semicolon) {
      inStatement = 0;
    }
  }
  CompletionContext context;
  // The word being typed, if the cursor is at its end.
  if (!recent.empty()) {
    const Token& last = recent.back();
    const bool touches = last.text.data() + last.text.size() == before.data() + before.size();
    if (touches && last.kind == TokenKind::String) {
      const bool importing = recent.size() >= 2 && isWord(recent[recent.size() - 2], Keyword::Import);
      const bool closed = last.text.size() >= 2 && last.text.back() == '"';
      if (importing && !closed) {
        context.expected = Expected::ImportPath;
        context.typed = std::string(last.text.substr(1));
      }
      return context;
    }
    if (touches && last.kind == TokenKind::Identifier) {
      // A word neither opens nor ends a block or a statement.
      context.typed = std::string(last.text);
      recent.pop_back();
      --inStatement;
    } else if (touches && (last.kind == TokenKind::Number || last.kind == TokenKind::Character)) {
      return context;
    }
  }
  const bool statementStart = inStatement == 0;

  const Token* previous = recent.empty() ? nullptr : &recent.back();
  const Token* second = recent.size() >= 2 ? &recent[recent.size() - 2] : nullptr;
  const Token* third = recent.size() >= 3 ? &recent[recent.size() - 3] : nullptr;
  if (previous && (isWord(*previous, Keyword::Refine) || isWord(*previous, Keyword::Invokes) ||
                   isWord(*previous, Keyword::References))) {
    context.expected = Expected::Components;
  } else if (previous && previous->kind == TokenKind::Dot && second &&
             second->kind == TokenKind::Identifier && third && isWord(*third, Keyword::Invokes)) {
    context.expected = Expected::Services;
    context.component = std::string(second->text);
  } else if (previous && isWord(*previous, Keyword::Demon)) {
    context.expected = Expected::StatusTypes;
  } else if (statementStart) {
    const Block block = blocks.empty() ? Block::Other : blocks.back();
    if (blocks.empty()) {
      context.expected = Expected::Keywords;
      context.keywords = keywordsAt(STARTS_DECLARATION);
    } else if (block == Block::Component) {
      context.expected = Expected::Keywords;
      context.keywords = keywordsAt(STARTS_SECTION);
    } else if (block == Block::Refinement) {
      context.expected = Expected::Keywords;
      context.keywords = keywordsAt(STARTS_REFINEMENT_ITEM);
    } else if (block == Block::StatusSection) {
      context.expected = Expected::StatusTypes;
    } else if (block == Block::ServicesSection) {
      context.expected = Expected::StatusTypes;
      context.keywords = {"void"};
    }
  } else if (previous && !blocks.empty() && blocks.back() == Block::ServicesSection &&
             (previous->kind == TokenKind::LeftParen || previous->kind == TokenKind::Comma)) {
    context.expected = Expected::StatusTypes;
  }
  return context;
}

std::vector<CompletionCandidate> completionsOf(const CompletionContext& context,
                                               const ModelIndex* index) {
  using Expected = CompletionContext::Expected;
  std::vector<CompletionCandidate> candidates;
  std::set<std::string> seen;
  const ModelAst* model = index ? &index->check().model : nullptr;
  const auto offer = [&](std::string label, int kind, std::string detail,
                         const SourceLocation* declared = nullptr) {
    if (label.compare(0, context.typed.size(), context.typed) != 0) return;
    if (!seen.insert(label).second) return;
    candidates.push_back(
        {std::move(label), kind, std::move(detail), std::string(declared ? model->docOf(*declared) : "")});
  };
  for (const std::string& keyword : context.keywords) offer(keyword, KIND_KEYWORD, "");
  if (!model) return candidates;
  switch (context.expected) {
    case Expected::StatusTypes:
      for (const StatusTypeDecl& type : model->statusTypes) {
        offer(std::string(type.name.text), KIND_STRUCT, "status type : " + type.wrapped.text,
              &type.name.where);
      }
      break;
    case Expected::Components:
      for (const ComponentDecl& component : model->components) {
        offer(std::string(component.name.text), KIND_CLASS, "component", &component.name.where);
      }
      break;
    case Expected::Services:
      if (const ComponentDecl* component = index->component(context.component)) {
        for (const auto* section : {&component->top, &component->bottom}) {
          if (!*section) continue;
          for (const ServiceDecl& service : (*section)->services) {
            offer(std::string(service.name.text), KIND_METHOD,
                  std::string(section == &component->top ? "top" : "bottom") + " service",
                  &service.name.where);
          }
        }
      }
      break;
    case Expected::Keywords:
    case Expected::ImportPath:
    case Expected::Nothing:
      break;
  }
  return candidates;
}

std::vector<CompletionItem> completion(Documents& documents, const TextDocumentPositionParams& params) {
  const std::optional<Place> place = documents.placeOf(params);
  if (!place) return {};
  const std::string_view text = place->check->text(place->file);
  const CompletionContext context = completionContextOf(text.substr(0, place->offset));
  std::vector<CompletionItem> items;
  if (context.expected == CompletionContext::Expected::ImportPath) {
    if (!documents.readsDisk()) return items;
    const std::size_t slash = context.typed.rfind('/');
    for (const std::string& path : importPathsFrom(*place->check, place->file, context.typed)) {
      if (path.compare(0, context.typed.size(), context.typed) != 0) continue;
      const bool folder = path.back() == '/';
      items.push_back({path, folder ? KIND_FOLDER : KIND_FILE, "",
                       path.substr(slash == std::string::npos ? 0 : slash + 1), ""});
    }
    return items;
  }
  for (CompletionCandidate& candidate : completionsOf(context, place->check->index.get())) {
    items.push_back({std::move(candidate.label), candidate.kind, std::move(candidate.detail), "",
                     std::move(candidate.documentation)});
  }
  return items;
}
