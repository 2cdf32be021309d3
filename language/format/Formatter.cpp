#include "language/format/Formatter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "language/sources/BinaryText.h"
#include "language/syntax/DocComments.h"
#include "language/syntax/Keywords.h"
#include "language/syntax/Lexer.h"
#include "language/syntax/ModelTypes.h"
#include "language/syntax/Parser.h"
#include "language/syntax/Token.h"
#include "language/syntax/TypeGrammar.h"

namespace {

bool isBlank(char c) { return lexing::BYTES.classOf[static_cast<unsigned char>(c)] & lexing::BLANK; }

// How a token stands to the type it may be part of: outside one (or its
// first token), or a later token of it, with or without a blank before it
// in the type's canonical spelling.
enum class TypeSpacing : unsigned char { Outside, Joined, Spaced };

// Follows the canonical spelling of a type over its tokens, one at a time.
class Spelling {
 public:
  explicit Spelling(std::string_view canonical) : canonical(canonical) {}

  TypeSpacing next(const Token& token) {
    TypeSpacing spacing = TypeSpacing::Outside;
    if (started) {
      const bool blank = spelled < canonical.size() && canonical[spelled] == ' ';
      spelled += blank;
      spacing = blank ? TypeSpacing::Spaced : TypeSpacing::Joined;
    }
    started = true;
    if (!lost && canonical.compare(spelled, token.text.size(), token.text) == 0) {
      spelled += token.text.size();
    } else {
      // The spelling is the tokens' texts and blanks between them; should it
      // ever be more, words keep a blank between them, as they must.
      lost = true;
      spacing = spacing == TypeSpacing::Outside || !separated(previous, token.kind)
                    ? spacing
                    : TypeSpacing::Spaced;
    }
    previous = token.kind;
    return spacing;
  }

 private:
  static bool isWord(TokenKind kind) {
    return kind == TokenKind::Identifier || kind == TokenKind::Number ||
           kind == TokenKind::Character;
  }
  // Whether two tokens would read as other tokens without a blank between.
  static bool separated(TokenKind before, TokenKind after) {
    return (isWord(before) && isWord(after)) ||
           (before == TokenKind::Slash && (after == TokenKind::Slash || after == TokenKind::Star));
  }

  std::string_view canonical;
  std::size_t spelled = 0;  // how much of the spelling the tokens so far match
  bool started = false;
  bool lost = false;
  TokenKind previous = TokenKind::EndOfFile;
};

// A token or a comment, as the file writes it.
struct Element {
  enum class Kind : unsigned char { Token, LineComment, BlockComment };
  std::string_view text;
  Kind kind;
  TokenKind token;  // of a Token
  TypeSpacing place;  // of a Token

  bool isComment() const { return kind != Kind::Token; }
  bool is(TokenKind kind) const { return this->kind == Kind::Token && token == kind; }
};

// The formatted text, written through a pointer into a string that grows
// as needed: appending to the string piece by piece took half the time of
// formatting.
class Output {
 public:
  // Starts with `prefix`, which counts as nothing written.
  Output(std::string& text, std::string_view prefix) : text(text) {
    reserve(prefix.size());
    put(prefix);
    start = size();
  }
  ~Output() { text.resize(size()); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool empty() const { return size() == start; }
  // Makes room for `bytes` more.
  void reserve(std::size_t bytes) {
    if (static_cast<std::size_t>(end - at) >= bytes) return;
    const std::size_t used = size();
    text.resize(std::max(2 * text.size(), used + bytes + 4096));
    at = &text[0] + used;
    end = &text[0] + text.size();
  }
  // Within the room made.
  void put(char c) { *at++ = c; }
  void put(std::string_view piece) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
  // A piece that is followed by at least WIDE - 1 more readable bytes, with
  // room made for WIDE bytes: most tokens are a few bytes, and one copy of
  // a fixed size costs no call.
  static constexpr std::size_t WIDE = 16;
  void putShort(std::string_view piece) {
    if (piece.size() > WIDE) return put(piece);
    std::memcpy(at, piece.data(), WIDE);
    at += piece.size();
  }
  void blanks(std::size_t count) {
    std::memset(at, ' ', count);
    at += count;
  }

 private:
  std::size_t size() const { return static_cast<std::size_t>(at - text.data()); }

  std::string& text;
  char* at = &text[0];
  char* end = &text[0] + text.size();
  std::size_t start = 0;
};

// Places the elements of a file one after the other into the canonical
// layout. An element is placed once the one after it is known: whether a
// comment ends its line, and whether a brace closes an empty block, depend
// on what follows.
//
// Where lines break depends on the tokens alone: after ';', '{' and '}',
// and before '}', but for an empty block, "{ }". A comment that ends a line
// makes the line break there too, and one that starts a line starts one in
// the output; in the middle of an item, what follows such a break is
// indented one level more, as a continuation.
class Layout {
 public:
  // A source that starts with a byte order mark keeps it.
  Layout(std::string_view source, std::string& text)
      : out(text, source.substr(0, byteOrderMarkLength(source))),
        wideCopiesEnd(source.data() + source.size() - std::min(source.size(), Output::WIDE)) {
    const char* const newline =
        static_cast<const char*>(std::memchr(source.data(), '\n', source.size()));
    if (newline && newline != source.data() && newline[-1] == '\r') lineEnd = "\r\n";
  }

  // Field by field: an element made on the caller's stack and copied whole
  // was read back with wider loads than it was stored with, and each of
  // millions of tokens waited for the stores to reach memory.
  void add(std::string_view text, int line, int endLine, Element::Kind kind, TokenKind token,
           TypeSpacing place) {
    if (hasPending) {
      const int newlines = line - pendingEndLine;
      next.text = text;
      next.kind = kind;
      next.token = token;
      placePending(newlines, &next);
      newlinesBeforePending = newlines;
    }
    pending.text = text;
    pending.kind = kind;
    pending.token = token;
    pending.place = place;
    pendingEndLine = endLine;
    hasPending = true;
  }
  void addComment(const Comment& comment) {
    const std::string_view text = comment.text;
    if (text[1] == '/') {
      add(text, comment.line, comment.line, Element::Kind::LineComment, TokenKind::EndOfFile,
          TypeSpacing::Outside);
    } else {
      const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      add(text, comment.line, comment.line + lines, Element::Kind::BlockComment,
          TokenKind::EndOfFile, TypeSpacing::Outside);
    }
  }
  void addToken(const Token& token, TypeSpacing place) {
    add(token.text, token.where.line, token.where.line, Element::Kind::Token, token.kind, place);
  }

  void finish() {
    if (hasPending) placePending(1, nullptr);
    hasPending = false;
    out.reserve(lineEnd.size());
    if (!out.empty()) out.put(lineEnd);
  }

 private:
  // After a token that ends no item, a line break starts a continuation.
  bool inContinuation() const {
    return lastToken != TokenKind::Semicolon && lastToken != TokenKind::LeftBrace &&
           lastToken != TokenKind::RightBrace && lastToken != TokenKind::EndOfFile;
  }

  // Ends the line and indents the next; keeps one blank line where the
  // source had any, except at the start and end of a block and inside an
  // item, but for one after a doc comment, which it detaches from what
  // follows.
  void startLine(bool closesBlock) {
    const bool continuation = inContinuation();
    const std::size_t indentation = static_cast<std::size_t>(depth) * 2 + (continuation ? 2 : 0);
    out.reserve(2 * lineEnd.size() + indentation);
    if (!out.empty()) {
      out.put(lineEnd);
      if (newlinesBeforePending >= 2 && !afterOpeningBrace && !closesBlock &&
          (!continuation || afterDocComment)) {
        out.put(lineEnd);
      }
    }
    out.blanks(indentation);
    breakDue = false;
  }

  // `newlinesAfter`: line breaks between the element and the next.
  // A comment ends its line in the output where it ends one in the source,
  // and before a '}', which starts a line after a comment: so that a second
  // pass, where the comment does end its line, spaces it the same.
  void placePending(int newlinesAfter, const Element* following) {
    if (pending.isComment()) {
      placeComment(pending,
                   newlinesAfter > 0 || (following && following->is(TokenKind::RightBrace)));
    } else {
      placeToken(pending, following);
    }
  }

  // A doc comment that is a block and stands before a token on its line
  // documents the declaration that the token starts: after a token that
  // ends its line, it starts the next line, so as to stay on the
  // declaration's.
  void placeComment(const Element& comment, bool endsLine) {
    const bool leadingDocBlock = comment.kind == Element::Kind::BlockComment && !endsLine &&
                                 mayBeDocComment(comment.text);
    if (!out.empty() && newlinesBeforePending == 0 && !(breakDue && leadingDocBlock)) {
      // On the line of what stands before it: a comment that ends the line,
      // or follows the end of an item, trails it.
      out.reserve(2);
      out.blanks(breakDue || endsLine ? 2 : 1);
    } else {
      startLine(false);
    }
    appendComment(comment);
    if (comment.kind == Element::Kind::LineComment || endsLine) breakDue = true;
    afterComment = true;
    // Plain comments after a doc comment leave it what the next token's
    // line decides it is, as the parser reads it: the line break before
    // that token counts.
    afterDocComment |= mayBeDocComment(comment.text) && !isTrailingDocComment(comment.text);
    afterOpeningBrace = false;
  }

  void placeToken(const Element& token, const Element* following) {
    const bool closing = token.token == TokenKind::RightBrace;
    const bool closesEmptyBlock = closing && afterOpeningBrace;
    if (closing) --depth;
    if (!out.empty()) {
      if (breakDue || (closing && !closesEmptyBlock)) {
        startLine(closing);
      } else if (afterComment || closesEmptyBlock || spacedAfterToken(token)) {
        out.reserve(1);
        out.put(' ');
      }
    }
    out.reserve(std::max(token.text.size(), Output::WIDE));
    if (token.text.data() <= wideCopiesEnd) {
      out.putShort(token.text);
    } else {
      out.put(token.text);
    }
    switch (token.token) {
      case TokenKind::LeftBrace:
        ++depth;
        breakDue = !(following && following->is(TokenKind::RightBrace));
        break;
      case TokenKind::RightBrace:
      case TokenKind::Semicolon:
        breakDue = true;
        break;
      default:
        break;
    }
    lastToken = token.token;
    afterComment = false;
    afterDocComment = false;
    afterOpeningBrace = token.token == TokenKind::LeftBrace;
  }

  // Whether a blank goes between the token before and this one on a line.
  // Within a type, as its canonical spelling has it; elsewhere none before
  // ';', ',', ')', '.' and '(' nor after '(' and '.', one between others.
  bool spacedAfterToken(const Element& token) const {
    if (token.place != TypeSpacing::Outside) return token.place == TypeSpacing::Spaced;
    switch (token.token) {
      case TokenKind::Semicolon:
      case TokenKind::Comma:
      case TokenKind::RightParen:
      case TokenKind::Dot:
      case TokenKind::LeftParen:
        return false;
      default:
        return lastToken != TokenKind::LeftParen && lastToken != TokenKind::Dot;
    }
  }

  // A comment's text as it stands, but for blanks at the ends of its lines;
  // its line breaks are the file's.
  void appendComment(const Element& comment) {
    const std::string_view text = comment.text;
    std::size_t lineStart = 0;
    while (true) {
      const std::size_t newline = text.find('\n', lineStart);
      std::size_t lineEndAt = newline == std::string_view::npos ? text.size() : newline;
      while (lineEndAt > lineStart && isBlank(text[lineEndAt - 1])) --lineEndAt;
      out.reserve(lineEndAt - lineStart + lineEnd.size());
      out.put(text.substr(lineStart, lineEndAt - lineStart));
      if (newline == std::string_view::npos) break;
      out.put(lineEnd);
      lineStart = newline + 1;
    }
  }

  Output out;
  const char* wideCopiesEnd;  // the last byte of the source that a wide copy may start at
  std::string_view lineEnd = "\n";

  Element pending{};
  Element next{};  // the element after it, while it is placed
  bool hasPending = false;
  int pendingEndLine = 1;
  int newlinesBeforePending = 0;

  int depth = 0;
  TokenKind lastToken = TokenKind::EndOfFile;  // none yet
  bool breakDue = false;
  bool afterComment = false;
  bool afterDocComment = false;  // since the last token, one that documents what follows it
  bool afterOpeningBrace = false;
};

// Thrown where the text leaves the grammar as SyntaxCheck knows it.
struct OutsideGrammar {};

// The fast way: the tokens are checked against the language's grammar as
// they are laid out, in one pass over the text. It takes what the parser
// takes, minus what it reports (nothing of what it says is needed here),
// and gives each token of a type its place by the parser's own spacing
// rule. Where the text leaves the grammar, the parser has the last word.
class SyntaxCheck {
 public:
  SyntaxCheck(std::string_view text, std::size_t file, Diagnostics& lexing, Layout& layout)
      : lexer(text, file, lexing), layout(layout) {
    lexer.keepComments(&comments);
    lexer.next(current);
  }

  // False where the text leaves the grammar; the layout is then incomplete.
  bool run() {
    try {
      while (!at(TokenKind::EndOfFile)) declaration();
      handComments();
      return true;
    } catch (const OutsideGrammar&) {
      return false;
    }
  }

 private:
  void declaration() {
    if (atWord(Keyword::Status)) {
      take();
      name();
      expect(TokenKind::Colon);
      type(TokenKind::Semicolon, TokenKind::Semicolon, false, TypePlace::StatusType);
      expect(TokenKind::Semicolon);
    } else if (atWord(Keyword::Component)) {
      take();
      name();
      block([this] { section(); });
    } else if (atWord(Keyword::Refine)) {
      take();
      name();
      block([this] { refinementItem(); });
    } else if (atWord(Keyword::Import)) {
      take();
      // A string left open is reported by the lexer, which the parser then
      // takes as the end of the import.
      const std::string_view path = current.text;
      if (!at(TokenKind::String) || path.size() < 2 || path.back() != '"') throw OutsideGrammar{};
      take();
      expect(TokenKind::Semicolon);
    } else {
      throw OutsideGrammar{};
    }
  }

  void section() {
    if (atWord(Keyword::Status)) {
      take();
      block([this] {
        name();
        name();
        expect(TokenKind::Semicolon);
      });
    } else if (atWord(Keyword::Top) || atWord(Keyword::Bottom)) {
      take();
      block([this] { service(); });
    } else {
      throw OutsideGrammar{};
    }
  }

  void service() {
    type(TokenKind::LeftParen, TokenKind::LeftParen, true, TypePlace::ReturnType);
    expect(TokenKind::LeftParen);
    if (!at(TokenKind::RightParen)) {
      while (true) {
        type(TokenKind::Comma, TokenKind::RightParen, true, TypePlace::Parameter);
        if (!at(TokenKind::Comma)) break;
        take();
      }
    }
    expect(TokenKind::RightParen);
    expect(TokenKind::Semicolon);
  }

  void refinementItem() {
    if (atWord(Keyword::Demon)) {
      take();
      name();
      if (!atWord(Keyword::Invokes)) throw OutsideGrammar{};
      take();
      name();
      expect(TokenKind::Dot);
      name();
      expect(TokenKind::Semicolon);
    } else if (atWord(Keyword::References)) {
      take();
      name();
      expect(TokenKind::Semicolon);
    } else {
      throw OutsideGrammar{};
    }
  }

  template <typename Item>
  void block(Item item) {
    expect(TokenKind::LeftBrace);
    while (!at(TokenKind::RightBrace)) {
      if (at(TokenKind::EndOfFile)) throw OutsideGrammar{};
      item();
    }
    take();
  }

  // The tokens of a type, and with `named` the name after it, up to `stop`
  // or `alsoStop` outside brackets, as the parser collects and reads them.
  // They are handed to the layout, with the comments among them, once the
  // type's spelling is known.
  void type(TokenKind stop, TokenKind alsoStop, bool named, TypePlace place) {
    typeTokens.clear();
    typeComments.clear();
    brackets.clear();
    while (true) {
      const TypeBrackets::Step step = brackets.take(current.kind, stop, alsoStop);
      if (step == TypeBrackets::Step::Ends) break;
      if (step == TypeBrackets::Step::Refused) throw OutsideGrammar{};
      for (const Comment& comment : comments) typeComments.push_back({comment, typeTokens.size()});
      comments.clear();
      typeTokens.emplace_back().set(current.kind, current.text, current.where);
      lexer.next(current);
    }
    if (typeTokens.empty()) throw OutsideGrammar{};
    const std::size_t size = typeTokens.size();
    const std::size_t count = named ? size - 1 : size;
    Spelling spelling(spellingOf(named, place));
    std::size_t comment = 0;
    for (std::size_t i = 0; i < size; ++i) {
      for (; comment < typeComments.size() && typeComments[comment].beforeToken == i; ++comment) {
        layout.addComment(typeComments[comment].comment);
      }
      const Token& token = typeTokens[i];
      layout.addToken(token, count > 1 && i < count ? spelling.next(token) : TypeSpacing::Outside);
    }
  }

  // The canonical spelling of the type in typeTokens. A model writes the
  // same few types again and again, so each is read once: the reading of a
  // type depends on its place and its tokens' texts alone.
  std::string_view spellingOf(bool named, TypePlace place) {
    const std::size_t size = typeTokens.size();
    if (size == (named ? 2u : 1u)) {
      // One word, and maybe a name: most types, taken as they stand, the
      // name checked as the parser checks it.
      const Token& last = typeTokens[size - 1];
      if (isPlainOneWordType(typeTokens[0]) &&
          (!named || (last.kind == TokenKind::Identifier && !isTypeKeyword(last.text))))
        return {};
      const ModelType read = named ? readModelTypeAndName(typeTokens.data(), size, place, false)
                                   : readModelType(typeTokens.data(), size, size, place, false);
      if (!read.ok()) throw OutsideGrammar{};
      return {};
    }
    std::string& key = typeKey;
    key.assign(1, static_cast<char>('0' + static_cast<int>(place)));
    for (const Token& token : typeTokens) {
      key += '\0';
      key += token.text;
    }
    const auto known = spellings.find(key);
    if (known != spellings.end()) return known->second;
    ModelType read = named ? readModelTypeAndName(typeTokens.data(), size, place, false)
                           : readModelType(typeTokens.data(), size, size, place, false);
    if (!read.ok()) throw OutsideGrammar{};
    return spellings.emplace(key, std::move(read.text)).first->second;
  }

  void name() { expect(TokenKind::Identifier); }
  void expect(TokenKind kind) {
    if (!at(kind)) throw OutsideGrammar{};
    take();
  }
  bool at(TokenKind kind) const { return current.kind == kind; }
  bool atWord(Keyword keyword) const {
    return current.kind == TokenKind::Identifier && current.text == textOf(keyword);
  }

  // Hands the current token, and the comments before it, to the layout.
  void take(TypeSpacing place = TypeSpacing::Outside) {
    handComments();
    layout.addToken(current, place);
    lexer.next(current);
  }
  void handComments() {
    for (const Comment& comment : comments) layout.addComment(comment);
    comments.clear();
  }

  // A comment among the tokens of a type, before the token of that index.
  struct CommentInType {
    Comment comment;
    std::size_t beforeToken;
  };

  Lexer lexer;
  Layout& layout;
  std::vector<Comment> comments;  // those before the current token
  Token current{};
  TypeBrackets brackets;
  std::vector<Token> typeTokens;
  std::vector<CommentInType> typeComments;
  std::string typeKey;
  std::unordered_map<std::string, std::string> spellings;  // by place and tokens
};

// Each token's place in its type, as the parser spelled the types.
class SpelledTypes {
 public:
  explicit SpelledTypes(const std::vector<TypeSpelling>& types) : types(types) {}

  TypeSpacing spacingOf(const Token& token) {
    const char* const at = token.text.data();
    if (!inType) {
      while (next < types.size() && types[next].source.data() < at) ++next;
      if (next == types.size() || types[next].source.data() != at) return TypeSpacing::Outside;
      spelling = Spelling(types[next].canonical);
      inType = true;
    }
    const TypeSpacing spacing = spelling.next(token);
    const std::string_view whole = types[next].source;
    if (at + token.text.size() == whole.data() + whole.size()) {
      inType = false;
      ++next;
    }
    return spacing;
  }

 private:
  const std::vector<TypeSpelling>& types;
  std::size_t next = 0;  // the first type not yet passed
  bool inType = false;   // at a token of types[next], which `spelling` follows
  Spelling spelling{""};
};

bool hasLexicalOrSyntaxError(const Diagnostics& diagnostics) {
  for (const Diagnostic* diagnostic : diagnostics.sorted()) {
    if (diagnostic->severity == Severity::Error &&
        (diagnostic->kind == DiagnosticKind::Lexical || diagnostic->kind == DiagnosticKind::Syntax))
      return true;
  }
  return false;
}

std::size_t roomFor(std::string_view text) { return text.size() + text.size() / 4 + 16; }

}  // namespace

bool formatModelByParsing(std::string_view text, std::size_t file, Diagnostics& diagnostics,
                          std::string& formatted) {
  formatted.clear();
  std::vector<TypeSpelling> types;
  {
    Diagnostics parsing(diagnostics.sourceFiles());
    Lexer lexer(text, file, parsing);
    ModelAst model;
    parseModel(lexer, model, parsing, &types);
    if (hasLexicalOrSyntaxError(parsing)) {
      // Reported again, now to the caller.
      Lexer again(text, file, diagnostics);
      ModelAst discarded;
      parseModel(again, discarded, diagnostics);
      return false;
    }
  }
  formatted.resize(roomFor(text));
  Layout layout(text, formatted);
  SpelledTypes spelled(types);
  Diagnostics none(diagnostics.sourceFiles());
  Lexer lexer(text, file, none);
  std::vector<Comment> comments;
  lexer.keepComments(&comments);
  Token token{};
  while (true) {
    lexer.next(token);
    for (const Comment& comment : comments) layout.addComment(comment);
    comments.clear();
    if (token.kind == TokenKind::EndOfFile) break;
    layout.addToken(token, spelled.spacingOf(token));
  }
  layout.finish();
  return true;
}

bool formatModel(std::string_view text, std::size_t file, Diagnostics& diagnostics,
                 std::string& formatted) {
  {
    formatted.resize(roomFor(text));
    Diagnostics lexing(diagnostics.sourceFiles());
    Layout layout(text, formatted);
    if (SyntaxCheck(text, file, lexing, layout).run() && !lexing.hasErrors()) {
      layout.finish();
      return true;
    }
  }
  return formatModelByParsing(text, file, diagnostics, formatted);
}
