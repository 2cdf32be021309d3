/*
 * Moves a LineText's bytes into larger room, at least doubled, so that many small appends copy
 * each byte only a few times on average.
 */
#include "emit/LineText.h"

#include <algorithm>

void LineText::grow(std::size_t needed) {
  const std::size_t larger = std::max<std::size_t>({needed, 2 * capacity, 256});
  std::unique_ptr<char[]> more(new char[larger]);
  if (size > 0) std::memcpy(more.get(), text.get(), size);
  text = std::move(more);
  capacity = larger;
}
