#ifndef EMIT_GENCPPCLASSDECLARATION_H
#define EMIT_GENCPPCLASSDECLARATION_H

#include <ostream>
#include <stack>
#include <string>
#include <utility>

#include "emit/TextOrigins.h"
#include "emit/VariableIndent.h"

// Writes the frame of a header on one stream: include guards, class heads and
// class ends. Generators write their own lines through `outputStream` at the
// level of `indent`, so frame and content share one stream and one level.
class GenCppClassDeclaration {
 public:
  explicit GenCppClassDeclaration(std::ostream& out) : outputStream(out), indent(0) {}

  // The innermost open class; both throw UninitializedClassGeneratorException*
  // when no class is open.
  const std::string& className() const;
  // False, and `superName` untouched, for a class opened without a superclass.
  bool superClassName(std::string& superName) const;

  // The macro of the include guard written for `name`: it upper-cased, then
  // "_H". What a model's checks assume of a header's guard comes from here.
  static std::string includeGuard(const std::string& name);
  void openMultipleIncludeProtection(const std::string& name);
  void closeMultipleIncludeProtection();

  void openClassDeclaration(const std::string& name);
  void openClassDeclaration(const std::string& name, const std::string& superName);
  void closeClassDeclaration();

  // From now on tells `origins` which part of the model the text comes
  // from, at the offsets the stream tells (tellp); null tells nothing. The
  // text written is the same either way.
  void reportOriginsTo(TextOrigins* origins) { this->origins = origins; }
  // Whether writeDocComment writes anything: off unless turned on, so that
  // a header is as it always was.
  void writeDocComments(bool on) { docComments = on; }
  // Writes `text`, when doc comments are on and it is not empty, as a "///"
  // line for each of its lines at the level of `indent` ("///" alone for an
  // empty one). A line's backslashes and blanks at its end are left out:
  // C++ would join the next line to a comment that ends in a backslash; a
  // byte that is neither printable ASCII nor part of well-formed UTF-8 is
  // written '?', a tab a blank.
  void writeDocComment(const std::string& text);

 protected:
  // What is written between the two comes from `part`.
  void openPart(const void* part) {
    if (origins) origins->open(part, outputStream.tellp());
  }
  void closePart() {
    if (origins) origins->close(outputStream.tellp());
  }
  bool reportsOrigins() const { return origins != nullptr; }

  std::ostream& outputStream;
  VariableIndent indent;

 private:
  const std::pair<std::string, std::string>& currentClass() const;

  std::stack<std::pair<std::string, std::string>> classStack;
  TextOrigins* origins = nullptr;
  bool docComments = false;
};

#endif
