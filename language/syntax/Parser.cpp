#include "language/syntax/Parser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "language/cpp/Names.h"
#include "language/diagnostics/QuotedText.h"
#include "language/diagnostics/Suggestions.h"
#include "language/diagnostics/WordLists.h"
#include "language/syntax/DocComments.h"
#include "language/syntax/Keywords.h"
#include "language/syntax/ModelTypes.h"

namespace {

// Thrown after a syntax error is reported, to resume at a safe place.
struct SyntaxError {};
// Thrown when the error is at the end of the file: nothing is left to resume.
struct EndOfInput {};

class Parser {
 public:
  Parser(Lexer& lexer, ModelAst& model, Diagnostics& diagnostics,
         std::vector<TypeSpelling>* typeSpellings)
      : lexer(lexer), model(model), diagnostics(diagnostics), typeSpellings(typeSpellings) {
    lexer.keepDocComments(&docComments);
    lexer.next(current);
  }
  ~Parser() { lexer.keepDocComments(nullptr); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  void run() {
    try {
      while (!at(TokenKind::EndOfFile) && !diagnostics.stopped()) {
        const std::size_t start = consumed;
        if (!atDeclarationStart()) {
          skipJunk();
          continue;
        }
        try {
          parseDeclaration();
        } catch (const SyntaxError&) {
          skipDeclaration(start);
        }
      }
    } catch (const EndOfInput&) {
    }
  }

 private:
  // The declarations -------------------------------------------------------

  bool atDeclarationStart() const {
    if (!at(TokenKind::Identifier)) return false;
    const std::optional<Keyword> keyword = keywordNamed(peek().text);
    return keyword && startsAt(*keyword, STARTS_DECLARATION);
  }

  void parseDeclaration() {
    if (atWord(Keyword::Status)) return parseStatusType();
    if (atWord(Keyword::Component)) return parseComponent();
    if (atWord(Keyword::Import)) return parseImport();
    return parseRefinement();
  }

  // import "PATH" ;
  void parseImport() {
    advance();
    if (!at(TokenKind::String)) fail(describe(TokenKind::String));
    const Token path = peek();
    advance();
    // The lexer has reported a string left open; it took the rest of the line.
    if (path.text.size() < 2 || path.text.back() != '"') return;
    expect(TokenKind::Semicolon);
    ImportDecl decl{std::string(path.text.substr(1, path.text.size() - 2)), path.where};
    if (decl.path.empty()) {
      diagnostics.error(decl.range(), "an import must name a file", DiagnosticKind::Import);
    } else if (decl.path.find('\\') != std::string::npos) {
      diagnostics.error(decl.range(),
                        "import path '" + decl.path +
                            "' holds a backslash; folders are separated by '/'",
                        DiagnosticKind::Import);
    } else if (decl.path[0] == '/') {
      diagnostics.error(decl.range(),
                        "import path '" + decl.path +
                            "' is absolute; imports are found relative to the "
                            "importing file's folder and the import folders",
                        DiagnosticKind::Import);
    } else if (std::any_of(decl.path.begin(), decl.path.end(), [](char c) {
                 return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f;
               })) {
      // The lexer has reported the byte; no file of that name is looked for.
    } else {
      model.imports.push_back(std::move(decl));
    }
  }

  // Doc comments, first to last, by their place among those that the lexer
  // kept; none when empty. Places, as more are kept while a declaration is
  // read.
  struct DocComment {
    std::size_t first = 0;
    std::size_t end = 0;
    bool empty() const { return first == end; }
  };

  // status NAME : TYPE ;
  // The declaration is made in its place, and taken back if it fails: moved
  // in, the text of its type was copied a few times more for each of a
  // model's status types.
  void parseStatusType() {
    const DocComment leading = leadingDoc();
    advance();
    std::vector<StatusTypeDecl>& types = model.statusTypes;
    StatusTypeDecl& decl = types.emplace_back();
    try {
      parseStatusTypeInto(decl, leading);
    } catch (...) {
      types.pop_back();
      throw;
    }
  }

  void parseStatusTypeInto(StatusTypeDecl& decl, const DocComment& leading) {
    decl.name = expectName();
    expect(TokenKind::Colon);
    const auto& wrapped =
        collectType(TokenKind::Semicolon, TokenKind::Semicolon, TypeEnd::AlsoAtNextDeclaration);
    typeInto(decl.wrapped, wrapped, wrapped.size(), TypePlace::StatusType);
    const int end = peek().where.line;
    expect(TokenKind::Semicolon);
    document(decl.name.where, leading, trailingDoc(end));
  }

  // component NAME { SECTION... }
  void parseComponent() {
    const DocComment leading = leadingDoc();
    advance();
    ComponentDecl decl;
    decl.name = expectName();
    const int opening = peek().where.line;
    expect(TokenKind::LeftBrace);
    DocComment trailing = trailingDoc(opening);
    const int closing = parseBlock([&] { parseSection(decl); });
    if (trailing.empty()) trailing = trailingDoc(closing);
    document(decl.name.where, leading, trailing);
    model.components.push_back(std::move(decl));
  }

  void parseSection(ComponentDecl& component) {
    const Token keyword = peek();  // a copy: advancing replaces the current token
    if (atWord(Keyword::Status)) {
      advance();
      expect(TokenKind::LeftBrace);
      StatusSection section{keyword.where, {}};
      variableBuffer.clear();
      parseBlock([&] { parseVariable(variableBuffer); });
      movedInto(section.variables, variableBuffer);
      keepFirst(component.status, std::move(section), ::textOf(Keyword::Status), component.name);
    } else if (atWord(Keyword::Top) || atWord(Keyword::Bottom)) {
      const bool top = atWord(Keyword::Top);
      advance();
      expect(TokenKind::LeftBrace);
      ServicesSection section{keyword.where, {}};
      serviceBuffer.clear();
      parseBlock([&] { parseService(serviceBuffer); });
      movedInto(section.services, serviceBuffer);
      keepFirst(top ? component.top : component.bottom, std::move(section),
                ::textOf(top ? Keyword::Top : Keyword::Bottom), component.name);
    } else {
      failExpecting(STARTS_SECTION);
    }
  }

  // A section's items are parsed into a buffer reused for every section and
  // then moved into a vector of their number: grown item by item, the
  // vectors of a large model held a third more than their items, and its
  // peak memory was that much higher.
  template <typename Item>
  static void movedInto(std::vector<Item>& items, std::vector<Item>& buffer) {
    items.assign(std::make_move_iterator(buffer.begin()), std::make_move_iterator(buffer.end()));
  }

  template <typename Section>
  void keepFirst(std::optional<Section>& slot, Section section, std::string_view kind,
                 const Name& component) {
    if (!slot) {
      slot = std::move(section);
      return;
    }
    const auto length = static_cast<std::uint32_t>(kind.size());
    diagnostics
        .error({section.where, length},
               "component " + quote(component.text) + " has a second " + std::string(kind) +
                   " section",
               DiagnosticKind::Duplicate)
        .note({slot->where, length}, "the first is here");
  }

  // STATUS_TYPE NAME ;
  void parseVariable(std::vector<VariableDecl>& variables) {
    const DocComment leading = leadingDoc();
    VariableDecl decl;
    decl.type = expectName();
    decl.name = expectName();
    const int end = peek().where.line;
    expect(TokenKind::Semicolon);
    document(decl.name.where, leading, trailingDoc(end));
    variables.push_back(std::move(decl));
  }

  // RETURN_TYPE NAME ( TYPE NAME, ... ) ;
  // A parameter's trailing doc comment is on the line of its name or of
  // the ',' after it, before the next parameter.
  void parseService(std::vector<ServiceDecl>& services) {
    const DocComment leading = leadingDoc();
    ServiceDecl decl;
    const auto& head = collectType(TokenKind::LeftParen, TokenKind::LeftParen);
    splitTypeAndName(head, TypePlace::ReturnType, decl.returnType, decl.name);
    expect(TokenKind::LeftParen);
    if (!at(TokenKind::RightParen)) {
      while (true) {
        const DocComment parameterLeading = leadingDoc();
        const auto& parameter = collectType(TokenKind::Comma, TokenKind::RightParen);
        ParameterDecl p;
        splitTypeAndName(parameter, TypePlace::Parameter, p.type, p.name);
        DocComment parameterTrailing = trailingDoc(p.name.where.line);
        const bool more = at(TokenKind::Comma);
        if (more) {
          const int comma = peek().where.line;
          advance();
          if (parameterTrailing.empty()) parameterTrailing = trailingDoc(comma);
        }
        document(p.name.where, parameterLeading, parameterTrailing);
        decl.parameters.push_back(std::move(p));
        if (!more) break;
      }
    }
    expect(TokenKind::RightParen);
    const int end = peek().where.line;
    expect(TokenKind::Semicolon);
    document(decl.name.where, leading, trailingDoc(end));
    services.push_back(std::move(decl));
  }

  // refine COMPONENT { demon TYPE invokes COMPONENT.SERVICE; references COMPONENT; }
  void parseRefinement() {
    const DocComment leading = leadingDoc();
    RefineDecl decl;
    decl.where = peek().where;
    advance();
    decl.component = expectName();
    const int opening = peek().where.line;
    expect(TokenKind::LeftBrace);
    DocComment trailing = trailingDoc(opening);
    const int closing = parseBlock([&] { parseRefinementItem(decl); });
    if (trailing.empty()) trailing = trailingDoc(closing);
    document(decl.where, leading, trailing);
    model.refinements.push_back(std::move(decl));
  }

  void parseRefinementItem(RefineDecl& refinement) {
    const SourceLocation where = peek().where;
    if (atWord(Keyword::Demon)) {
      advance();
      DemonDecl demon;
      demon.where = where;
      demon.statusType = expectName();
      if (!atWord(Keyword::Invokes)) failExpecting(Keyword::Invokes);
      advance();
      demon.provider = expectName();
      expect(TokenKind::Dot);
      demon.service = expectName();
      expect(TokenKind::Semicolon);
      if (refinement.demon) {
        const auto length = static_cast<std::uint32_t>(::textOf(Keyword::Demon).size());
        diagnostics
            .error({where, length},
                   "refinement of " + quote(refinement.component.text) +
                       " has a second demon; write a refinement for each",
                   DiagnosticKind::Duplicate)
            .note({refinement.demon->where, length}, "the first is here");
      } else {
        refinement.demon = std::move(demon);
      }
    } else if (atWord(Keyword::References)) {
      advance();
      Name references = expectName();
      expect(TokenKind::Semicolon);
      if (refinement.references) {
        diagnostics
            .error(references.range(),
                   "refinement of " + quote(refinement.component.text) +
                       " references a second component",
                   DiagnosticKind::Duplicate)
            .note(refinement.references->range(), "the first is here");
      } else {
        refinement.references = std::move(references);
      }
    } else {
      failExpecting(STARTS_REFINEMENT_ITEM);
    }
  }

  // Items until the closing brace; an item with a syntax error is skipped.
  // Returns the closing brace's line.
  template <typename ParseItem>
  int parseBlock(ParseItem parseItem) {
    while (!at(TokenKind::RightBrace)) {
      if (at(TokenKind::EndOfFile)) fail("'}'");
      try {
        parseItem();
      } catch (const SyntaxError&) {
        skipItem();
      }
    }
    const int line = peek().where.line;
    advance();
    return line;
  }

  // Types ------------------------------------------------------------------

  // Whether a type may also end where a declaration starts, or the file
  // ends: a status type's ';' left out.
  enum class TypeEnd { AtStop, AlsoAtNextDeclaration };

  // The tokens of a type (and maybe a name after it) up to `stop` or
  // `alsoStop` outside brackets, which stay unconsumed; the brackets are
  // matched. The result lives in one buffer, reused by the next call.
  const std::vector<Token>& collectType(TokenKind stop, TokenKind alsoStop,
                                        TypeEnd end = TypeEnd::AtStop) {
    std::vector<Token>& collected = typeTokens;
    collected.clear();
    typeBrackets.clear();
    while (true) {
      const Token& token = peek();
      if (end == TypeEnd::AlsoAtNextDeclaration && runsIntoNextDeclaration(collected)) break;
      const TypeBrackets::Step step = typeBrackets.take(token.kind, stop, alsoStop);
      if (step == TypeBrackets::Step::Ends) break;
      if (step == TypeBrackets::Step::Refused) fail(typeBrackets.expected());
      // Field by field, as the lexer stored them: a copy of the whole token
      // reads them back with wider loads, which wait for the stores.
      collected.emplace_back().set(token.kind, token.text, token.where);
      advance();
    }
    if (collected.empty()) fail("a type");
    return collected;
  }

  // Whether the whole type `collected` runs into the end of the file, or
  // into a declaration's first word on a later line: no type goes on with
  // such a word, so its ';' is missing (and is reported where it belongs).
  bool runsIntoNextDeclaration(const std::vector<Token>& collected) const {
    return !collected.empty() &&
           (at(TokenKind::EndOfFile) ||
            (atDeclarationStart() && peek().where.line > collected.back().where.line)) &&
           readModelType(collected.data(), collected.size(), collected.size(),
                         TypePlace::StatusType)
               .ok();
  }

  // The range of tokens on one line covers them; of tokens across lines, the first.
  static SourceRange rangeOf(const Token& first, const Token& last) {
    return {first.where, static_cast<std::uint32_t>(
                             last.where.line == first.where.line
                                 ? last.where.column + last.text.size() - first.where.column
                                 : first.text.size())};
  }

  [[noreturn]] void typeError(SourceRange where, const std::string& message) {
    diagnostics.error(where, message, DiagnosticKind::Syntax);
    throw SyntaxError{};
  }

  // Puts into `type` the type of the first `count` tokens, read by the
  // grammar of C++ types; a token after them in `tokens` is the name that
  // follows the type.
  void typeInto(TypeText& type, const std::vector<Token>& tokens, std::size_t count,
                TypePlace place) {
    // A word read as the word of the type before was, with nothing said
    // against it, is read so again (most status types of a model wrap the
    // same few): the reading of one word depends on the word and its place
    // alone.
    if (count == 1 && lastWord.place == place && !lastWord.text.empty() &&
        tokens[0].kind == TokenKind::Identifier && tokens[0].text == lastWord.text) {
      const Token& word = tokens[0];
      type.text.assign(lastWord.type.text);
      type.where = word.where;
      type.length = static_cast<std::uint32_t>(word.text.size());
      type.spelling = word.text;
      type.facts = lastWord.type.facts;
      return;
    }
    ModelType read = readModelType(tokens.data(), count, tokens.size(), place);
    if (count == 1 && tokens[0].kind == TokenKind::Identifier && read.ok() && !read.problem) {
      lastWord = {tokens[0].text, place, read};
    }
    type = typeFrom(tokens, count, std::move(read));
  }

  TypeText typeFrom(const std::vector<Token>& tokens, std::size_t count, ModelType type) {
    if (!type.ok()) {
      typeError(rangeOf(tokens[type.errorFirst], tokens[type.errorLast]), type.error);
    }
    // What C++ says against a type that reads well: the declaration goes on.
    if (type.problem) {
      const SourceRange where = rangeOf(tokens[type.problem->first], tokens[type.problem->last]);
      if (type.problem->warning) {
        diagnostics.warning(DiagnosticKind::UncheckedType, where, type.problem->message);
      } else {
        diagnostics.error(where, type.problem->message, DiagnosticKind::InvalidType);
      }
    }
    const Token& first = tokens.front();
    const Token& last = tokens[count - 1];
    const auto size =
        static_cast<std::size_t>(last.text.data() + last.text.size() - first.text.data());
    const std::string_view spelling(first.text.data(), size);
    if (typeSpellings && count > 1) typeSpellings->push_back({spelling, type.text});
    return TypeText{std::move(type.text), first.where, rangeOf(first, last).length, spelling,
                    type.facts};
  }

  void splitTypeAndName(const std::vector<Token>& tokens, TypePlace place, TypeText& type,
                        Name& name) {
    const std::size_t count = tokens.size() - 1;
    type = typeFrom(tokens, count, readModelTypeAndName(tokens.data(), tokens.size(), place));
    name = nameOf(tokens.back());
  }

  // Doc comments -----------------------------------------------------------


  // The doc comment before the current token, which starts a declaration:
  // the doc comments among those between it and the token before that end
  // on its line or the line before, each the line after the one before,
  // none a trailing one, and none on the line of the token before (a comment
  // there trails it) but a block that ends on the declaration's line.
  DocComment leadingDoc() const {
    const int previousLine = consumed > 0 ? lexer.endOfPrevious().line : 0;
    const int line = peek().where.line;
    int nextLine = line;
    std::size_t first = docComments.size();
    while (first > beforeCurrent) {
      const Comment& comment = docComments[first - 1];
      const bool blockOnTheLine = comment.text[1] == '*' && comment.endLine == line;
      if (isTrailingDocComment(comment.text) || comment.endLine < nextLine - 1 ||
          comment.endLine > nextLine || (comment.line <= previousLine && !blockOnTheLine)) {
        break;
      }
      nextLine = comment.line;
      --first;
    }
    return {first, docComments.size()};
  }

  // The trailing doc comment, after the token before the current one, that
  // starts on `line`, where the declaration ended.
  DocComment trailingDoc(int line) const {
    for (std::size_t at = beforeCurrent; at < docComments.size(); ++at) {
      const Comment& comment = docComments[at];
      if (comment.line != line) break;
      if (isTrailingDocComment(comment.text)) return {at, at + 1};
    }
    return {};
  }

  // Keeps the doc comment of the declaration at `declared`: the leading
  // one, then the trailing one.
  void document(const SourceLocation& declared, const DocComment& leading,
                const DocComment& trailing) {
    if (leading.empty() && trailing.empty()) return;
    std::string text;
    if (!leading.empty()) text = textOf(leading);
    if (!trailing.empty()) {
      const std::string after = textOf(trailing);
      if (!text.empty() && !after.empty()) text += '\n';
      text += after;
    }
    if (!text.empty()) model.docComments.emplace(declared, std::move(text));
  }

  std::string textOf(const DocComment& doc) const {
    return docTextOf(&docComments[doc.first], &docComments[doc.end - 1]);
  }

  // Tokens -----------------------------------------------------------------

  const Token& peek() const { return current; }
  // The doc comments between the token before and the new current one are
  // those kept from `beforeCurrent` on.
  void advance() {
    beforeCurrent = docComments.size();
    lexer.next(current);
    ++consumed;
  }
  bool at(TokenKind kind) const { return peek().kind == kind; }
  bool atWord(Keyword keyword) const {
    return at(TokenKind::Identifier) && peek().text == ::textOf(keyword);
  }

  Name nameOf(const Token& identifier) {
    return Name{identifier.text, identifier.where,
                model.symbols.intern(identifier.text)};
  }

  Name expectName() {
    if (!at(TokenKind::Identifier)) fail("a name");
    Name name = nameOf(current);
    advance();
    return name;
  }

  void expect(TokenKind kind) {
    if (at(kind)) return advance();
    // A ';' missing at the end of a line is found on a later one; the note
    // shows where it belongs.
    const SourceLocation previousEnd = lexer.endOfPrevious();
    if (kind == TokenKind::Semicolon && consumed > 0 && previousEnd.line < peek().where.line) {
      reportUnexpected(describe(kind), {}).note(previousEnd, "';' belongs here", ";");
      if (at(TokenKind::EndOfFile)) throw EndOfInput{};
      throw SyntaxError{};
    }
    fail(describe(kind));
  }

  // Reports what was expected instead of the current token. A name close to
  // one of the `words` that were expected is taken for a misspelling of it.
  Diagnostics::Report reportUnexpected(const std::string& expected,
                                       const std::vector<std::string_view>& words) {
    const Token& found = peek();
    Diagnostics::Report report = diagnostics.error(
        found.range(), "expected " + expected + ", found " + describe(found),
        DiagnosticKind::Syntax);
    report.suggest(found.kind == TokenKind::Identifier ? closestName(found.text, words)
                                                       : std::nullopt);
    return report;
  }

  [[noreturn]] void fail(const std::string& expected,
                         const std::vector<std::string_view>& words = {}) {
    reportUnexpected(expected, words);
    if (at(TokenKind::EndOfFile)) throw EndOfInput{};
    throw SyntaxError{};
  }

  // Fails where one of the keywords that start something at `place` was
  // expected; a misspelling of one is taken for it.
  [[noreturn]] void failExpecting(KeywordPlace place) {
    fail(listedKeywords(place), keywordsStarting(place));
  }
  [[noreturn]] void failExpecting(Keyword keyword) {
    fail(quotedList({::textOf(keyword)}), {::textOf(keyword)});
  }

  // Recovery ---------------------------------------------------------------

  // Skips the rest of a block's item: through its ';' or its balanced
  // braces, or up to the block's closing brace.
  void skipItem() {
    long depth = 0;
    while (!at(TokenKind::EndOfFile)) {
      const TokenKind kind = peek().kind;
      if (kind == TokenKind::RightBrace) {
        if (depth == 0) return;
        advance();
        if (--depth == 0) return;
        continue;
      }
      advance();
      if (kind == TokenKind::LeftBrace) ++depth;
      if (kind == TokenKind::Semicolon && depth == 0) return;
    }
  }

  // Reports tokens that start no declaration once, and skips them and the
  // blocks among them up to the next declaration.
  void skipJunk() {
    reportUnexpected(listedKeywords(STARTS_DECLARATION), keywordsStarting(STARTS_DECLARATION));
    while (!at(TokenKind::EndOfFile) && !atDeclarationStart()) {
      if (at(TokenKind::LeftBrace)) {
        skipItem();
      } else {
        advance();
      }
    }
  }

  // Skips to the next declaration: past a ';' or a balanced block, or up to
  // a word that starts a declaration, having consumed at least one token.
  void skipDeclaration(std::size_t start) {
    while (!at(TokenKind::EndOfFile)) {
      if (consumed > start && atDeclarationStart()) return;
      const TokenKind kind = peek().kind;
      if (kind == TokenKind::LeftBrace) return skipItem();
      advance();
      if (kind == TokenKind::Semicolon || kind == TokenKind::RightBrace) return;
    }
  }

  Lexer& lexer;
  Token current{};
  std::vector<Token> typeTokens;
  TypeBrackets typeBrackets;
  // The last type of one word read, and how (see typeInto).
  struct WordRead {
    std::string_view text;
    TypePlace place = TypePlace::StatusType;
    ModelType type;
  } lastWord;
  std::vector<VariableDecl> variableBuffer;
  std::vector<ServiceDecl> serviceBuffer;
  std::size_t consumed = 0;  // tokens advanced past, to tell progress
  std::vector<Comment> docComments;  // those of the file that may be doc comments
  std::size_t beforeCurrent = 0;     // the first of them after the token before the current one
  ModelAst& model;
  Diagnostics& diagnostics;
  std::vector<TypeSpelling>* typeSpellings;
};

}  // namespace

void parseModel(Lexer& lexer, ModelAst& model, Diagnostics& diagnostics,
                std::vector<TypeSpelling>* typeSpellings) {
  Parser(lexer, model, diagnostics, typeSpellings).run();
}
