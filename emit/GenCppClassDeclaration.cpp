#include "emit/GenCppClassDeclaration.h"

#include <algorithm>
#include <cstring>

#include "emit/UninitializedClassGeneratorException.h"
#include "emit/tolv.h"

namespace {
const std::string EMPTY_STRING = "";
const std::string DASH_H = "_H";
const std::string DOC_COMMENT = "///";

// How many bytes of `text` from `at` make one well-formed UTF-8 character
// outside ASCII; 0 when they make none.
std::size_t utf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong form, no surrogate, nothing past U+10FFFF.
  const unsigned char second = byte(at + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

// A comment's text as a header holds it: printable ASCII and well-formed
// UTF-8; a tab, or any other blank, as a blank, and every other byte as '?'.
void writeCommentText(std::ostream& out, const std::string& text, std::size_t from,
                      std::size_t to) {
  for (std::size_t at = from; at < to;) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      out << text[at++];
    } else if (const std::size_t length = c >= 0x80 ? utf8Length(text, at) : 0;
               length > 0 && at + length <= to) {
      out.write(text.data() + at, static_cast<std::streamsize>(length));
      at += length;
    } else {
      out << (c == '\t' || c == '\v' || c == '\f' ? ' ' : '?');
      ++at;
    }
  }
}
}  // namespace

const std::pair<std::string, std::string>& GenCppClassDeclaration::currentClass() const {
  if (classStack.empty()) throw new UninitializedClassGeneratorException;
  return classStack.top();
}

const std::string& GenCppClassDeclaration::className() const { return currentClass().first; }

bool GenCppClassDeclaration::superClassName(std::string& superName) const {
  const std::string& recorded = currentClass().second;
  if (recorded == EMPTY_STRING) return false;
  superName = recorded;
  return true;
}

std::string GenCppClassDeclaration::includeGuard(const std::string& name) {
  // One string, sized once: a guard is made for every header, twice.
  std::string guard;
  guard.reserve(name.size() + DASH_H.size());
  tolv::appendUpperCase(guard, name);
  return guard += DASH_H;
}

void GenCppClassDeclaration::openMultipleIncludeProtection(const std::string& name) {
  const std::string guard = includeGuard(name);
  outputStream << tolv::IFNDEF << guard << std::endl;
  outputStream << tolv::DEFINE << guard << std::endl;
  outputStream << std::endl;
}

void GenCppClassDeclaration::writeDocComment(const std::string& text) {
  if (!docComments || text.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::size_t kept = end;
    while (kept > start && std::strchr("\\ \t\v\f", text[kept - 1])) --kept;
    outputStream << indent << DOC_COMMENT;
    if (kept > start) {
      outputStream << ' ';
      writeCommentText(outputStream, text, start, kept);
    }
    outputStream << std::endl;
    if (end == text.size()) return;
    start = end + 1;
  }
}

void GenCppClassDeclaration::closeMultipleIncludeProtection() {
  outputStream << std::endl;
  outputStream << tolv::ENDIF << std::endl;
}

void GenCppClassDeclaration::openClassDeclaration(const std::string& name) {
  classStack.emplace(name, EMPTY_STRING);
  outputStream << indent << tolv::CLASS << name << tolv::OPEN_BRACE << std::endl;
  outputStream << indent << tolv::PUBLIC << tolv::COLON << std::endl;
  indent++;
}

void GenCppClassDeclaration::openClassDeclaration(const std::string& name,
                                                  const std::string& superName) {
  classStack.emplace(name, superName);
  outputStream << indent << tolv::CLASS << name << tolv::COLON << tolv::PUBLIC << superName
               << tolv::OPEN_BRACE << std::endl;
  outputStream << indent << tolv::PUBLIC << tolv::COLON << std::endl;
  indent++;
}

// The closed class leaves the stack, so className() names the enclosing one.
void GenCppClassDeclaration::closeClassDeclaration() {
  indent--;
  outputStream << indent << tolv::CLOSE_BRACE << tolv::SEMI_COLON << std::endl;
  if (!classStack.empty()) classStack.pop();
}
