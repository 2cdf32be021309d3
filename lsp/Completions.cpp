#include "lsp/Completions.h"

#include <set>

#include "language/Diagnostics.h"
#include "language/Lexer.h"
#include "language/SourceFiles.h"

namespace {

// The protocol's CompletionItemKind values used here.
constexpr int KIND_METHOD = 2;
constexpr int KIND_CLASS = 7;
constexpr int KIND_KEYWORD = 14;
constexpr int KIND_STRUCT = 22;

enum class Block { Component, StatusSection, ServicesSection, Refinement, Other };

bool isWord(const Token& token, std::string_view word) {
  return token.kind == TokenKind::Identifier && token.text == word;
}

}  // namespace

CompletionContext completionContextOf(std::string_view before) {
  using Expected = CompletionContext::Expected;
  SourceFiles scratchFiles;
  Diagnostics scratch(scratchFiles);
  Lexer lexer(before, 0, scratch);
  std::vector<Token> tokens;
  for (Token token{}; lexer.next(token), token.kind != TokenKind::EndOfFile;) {
    tokens.push_back(token);
  }
  CompletionContext context;
  // The word being typed, if the cursor is at its end.
  if (!tokens.empty()) {
    const Token& last = tokens.back();
    const bool touches = last.text.data() + last.text.size() == before.data() + before.size();
    if (touches && last.kind == TokenKind::String) {
      const bool importing = tokens.size() >= 2 && isWord(tokens[tokens.size() - 2], "import");
      const bool closed = last.text.size() >= 2 && last.text.back() == '"';
      if (importing && !closed) {
        context.expected = Expected::ImportPath;
        context.typed = std::string(last.text.substr(1));
      }
      return context;
    }
    if (touches && last.kind == TokenKind::Identifier) {
      context.typed = std::string(last.text);
      tokens.pop_back();
    } else if (touches && (last.kind == TokenKind::Number || last.kind == TokenKind::Character)) {
      return context;
    }
  }

  // The blocks the cursor is in, from the tokens that open them.
  std::vector<Block> blocks;
  std::size_t statementStart = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::LeftBrace) {
      Block block = Block::Other;
      const Token& first = tokens[statementStart];
      if (blocks.empty() && isWord(first, "component")) block = Block::Component;
      if (blocks.empty() && isWord(first, "refine")) block = Block::Refinement;
      if (!blocks.empty() && blocks.back() == Block::Component) {
        if (isWord(first, "status")) block = Block::StatusSection;
        if (isWord(first, "top") || isWord(first, "bottom")) block = Block::ServicesSection;
      }
      blocks.push_back(block);
      statementStart = i + 1;
    } else if (tokens[i].kind == TokenKind::RightBrace) {
      if (!blocks.empty()) blocks.pop_back();
      statementStart = i + 1;
    } else if (tokens[i].kind == TokenKind::Semicolon) {
      statementStart = i + 1;
    }
  }

  const Token* previous = tokens.empty() ? nullptr : &tokens.back();
  const Token* second = tokens.size() >= 2 ? &tokens[tokens.size() - 2] : nullptr;
  const Token* third = tokens.size() >= 3 ? &tokens[tokens.size() - 3] : nullptr;
  if (previous && (isWord(*previous, "refine") || isWord(*previous, "invokes") ||
                   isWord(*previous, "references"))) {
    context.expected = Expected::Components;
  } else if (previous && previous->kind == TokenKind::Dot && second &&
             second->kind == TokenKind::Identifier && third && isWord(*third, "invokes")) {
    context.expected = Expected::Services;
    context.component = std::string(second->text);
  } else if (previous && isWord(*previous, "demon")) {
    context.expected = Expected::StatusTypes;
  } else if (statementStart == tokens.size()) {
    const Block block = blocks.empty() ? Block::Other : blocks.back();
    if (blocks.empty()) {
      context.expected = Expected::Keywords;
      context.keywords = {"import", "status", "component", "refine"};
    } else if (block == Block::Component) {
      context.expected = Expected::Keywords;
      context.keywords = {"status", "top", "bottom"};
    } else if (block == Block::Refinement) {
      context.expected = Expected::Keywords;
      context.keywords = {"demon", "references"};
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
