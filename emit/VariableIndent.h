#ifndef EMIT_VARIABLEINDENT_H
#define EMIT_VARIABLEINDENT_H

#include <ostream>
#include <string>

// An indentation level, written as two blanks per level. The level has no
// bounds; at zero or below nothing is written.
class VariableIndent {
 public:
  explicit VariableIndent(int level) : level(level) {}

  VariableIndent& operator++(int) {
    ++level;
    return *this;
  }
  VariableIndent& operator--(int) {
    --level;
    return *this;
  }

  std::ostream& display(std::ostream& out) const;
  int getLevel() const { return level; }
  const std::string& getUnit() const { return unit; }

 private:
  const std::string unit = "  ";
  int level;
};

std::ostream& operator<<(std::ostream& out, const VariableIndent& indent);

#endif
