#include "emit/VariableIndent.h"

std::ostream& VariableIndent::display(std::ostream& out) const {
  for (int i = 0; i < level; ++i) out << unit;
  return out;
}

std::ostream& operator<<(std::ostream& out, const VariableIndent& indent) {
  return indent.display(out);
}
