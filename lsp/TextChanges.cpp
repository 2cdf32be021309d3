#include "lsp/TextChanges.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The pieces of a text that a change is made in: at most about this many
// bytes each, so that a position is found, and a piece cut, in time
// independent of the text's size.
constexpr std::size_t PIECE = 1024;

// What a piece of text (or a tree of them) holds: its bytes, its line ends,
// and its characters in UTF-16 and UTF-32 units.
struct Counts {
  std::size_t bytes = 0;
  std::size_t breaks = 0;
  std::uint64_t utf16 = 0;
  std::uint64_t utf32 = 0;

  Counts& operator+=(const Counts& other) {
    bytes += other.bytes;
    breaks += other.breaks;
    utf16 += other.utf16;
    utf32 += other.utf32;
    return *this;
  }
  std::uint64_t units(PositionEncoding encoding) const {
    return encoding == PositionEncoding::Utf8    ? bytes
           : encoding == PositionEncoding::Utf16 ? utf16
                                                 : utf32;
  }
};

// A piece's line ends count as the text's: a "\r\n" is never cut in two
// between pieces (see Rope::joined).
Counts countsOf(std::string_view text) {
  Counts counts;
  counts.bytes = text.size();
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) {
      ++counts.breaks;
    }
    std::uint32_t utf16 = 0, utf32 = 0;
    characterAt(text, at, PositionEncoding::Utf32, utf32);
    at += characterAt(text, at, PositionEncoding::Utf16, utf16);
    counts.utf16 += utf16;
    counts.utf32 += utf32;
  }
  return counts;
}

// A text as a balanced tree (a treap) of pieces in order, each node with
// the counts of its subtree, for changes made one after the other: each
// finds its range and replaces it in time of the logarithm of the text's
// size and the size of its own text, where a string and its line index
// rebuilt for each change took time of the whole text for each.
class Rope {
 public:
  explicit Rope(std::string_view text) { root = built(text); }

  std::size_t size() const { return all(root).bytes; }
  // As LineIndex::offsetOf of the text as it is now.
  std::size_t offsetOf(TextPosition position, PositionEncoding encoding) const;
  void replace(std::size_t from, std::size_t to, std::string_view text);
  std::string text() const;

 private:
  struct Node {
    std::string text;
    Counts own, all;  // of the node's text; of its subtree
    std::uint32_t priority;
    int left = -1, right = -1;
  };

  const Counts& all(int node) const {
    static const Counts NONE;
    return node < 0 ? NONE : nodes[static_cast<std::size_t>(node)].all;
  }
  Node& at(int node) { return nodes[static_cast<std::size_t>(node)]; }
  const Node& at(int node) const { return nodes[static_cast<std::size_t>(node)]; }

  int made(std::string text, std::uint32_t priority);
  int made(std::string text) { return made(std::move(text), nextPriority()); }
  std::uint32_t nextPriority() {
    // xorshift32: any sequence that looks random keeps the tree balanced.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  }
  void update(int node);
  int merged(int left, int right);
  // The first `bytes` bytes of `node` into `left`, the rest into `right`.
  void split(int node, std::size_t bytes, int& left, int& right);
  // `left` then `right`, with a "\r\n" that their seam would cut made one
  // piece.
  int joined(int left, int right);
  int built(std::string_view text);
  void dropped(int node);

  char byteAt(std::size_t offset) const;
  // The offset after the `count`-th line end, from 1.
  std::size_t afterBreaks(std::size_t count) const;
  std::uint64_t unitsBefore(std::size_t offset, PositionEncoding encoding) const;
  // The start of the character that holds the unit `units` (from 0), or
  // the text's end.
  std::size_t characterStartAt(std::uint64_t units, PositionEncoding encoding) const;

  std::vector<Node> nodes;
  int root = -1;
  std::uint32_t seed = 2463534242u;
};

int Rope::made(std::string text, std::uint32_t priority) {
  Node node;
  node.own = countsOf(text);
  node.all = node.own;
  node.text = std::move(text);
  node.priority = priority;
  nodes.push_back(std::move(node));
  return static_cast<int>(nodes.size() - 1);
}

void Rope::update(int node) {
  Node& n = at(node);
  Counts counts = all(n.left);
  counts += n.own;
  counts += all(n.right);
  n.all = counts;
}

int Rope::merged(int left, int right) {
  if (left < 0) return right;
  if (right < 0) return left;
  if (at(left).priority >= at(right).priority) {
    const int child = merged(at(left).right, right);
    at(left).right = child;
    update(left);
    return left;
  }
  const int child = merged(left, at(right).left);
  at(right).left = child;
  update(right);
  return right;
}

void Rope::split(int node, std::size_t bytes, int& left, int& right) {
  if (node < 0) {
    left = right = -1;
    return;
  }
  const std::size_t before = all(at(node).left).bytes;
  const std::size_t own = at(node).own.bytes;
  if (bytes <= before) {
    int inner = -1;
    split(at(node).left, bytes, left, inner);
    at(node).left = inner;
    update(node);
    right = node;
  } else if (bytes >= before + own) {
    int inner = -1;
    split(at(node).right, bytes - before - own, inner, right);
    at(node).right = inner;
    update(node);
    left = node;
  } else {
    // Inside the node's piece: its second part becomes a node of the same
    // priority, which keeps the node's right subtree.
    const std::size_t cut = bytes - before;
    std::string rest = at(node).text.substr(cut);
    at(node).text.resize(cut);
    at(node).own = countsOf(at(node).text);
    const int second = made(std::move(rest), at(node).priority);
    at(second).right = at(node).right;
    at(node).right = -1;
    update(second);
    update(node);
    left = node;
    right = second;
  }
}

int Rope::joined(int left, int right) {
  if (left < 0 || right < 0) return merged(left, right);
  int last = left;
  while (at(last).right >= 0) last = at(last).right;
  int first = right;
  while (at(first).left >= 0) first = at(first).left;
  if (at(last).text.back() != '\r' || at(first).text.front() != '\n') return merged(left, right);
  int before = -1, carriageReturn = -1, lineFeed = -1, after = -1;
  split(left, all(left).bytes - 1, before, carriageReturn);
  split(right, 1, lineFeed, after);
  return merged(merged(before, made("\r\n")), after);
}

int Rope::built(std::string_view text) {
  int tree = -1;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.size(), start + PIECE);
    // Never inside a character, nor inside a "\r\n".
    while (end < text.size() && end > start + 1 &&
           ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 ||
            (text[end] == '\n' && text[end - 1] == '\r'))) {
      --end;
    }
    tree = merged(tree, made(std::string(text.substr(start, end - start))));
    start = end;
  }
  return tree;
}

void Rope::dropped(int node) {
  if (node < 0) return;
  dropped(at(node).left);
  dropped(at(node).right);
  std::string().swap(at(node).text);
}

char Rope::byteAt(std::size_t offset) const {
  int node = root;
  while (node >= 0) {
    const std::size_t before = all(at(node).left).bytes;
    if (offset < before) {
      node = at(node).left;
    } else if (offset < before + at(node).own.bytes) {
      return at(node).text[offset - before];
    } else {
      offset -= before + at(node).own.bytes;
      node = at(node).right;
    }
  }
  return '\0';
}

std::size_t Rope::afterBreaks(std::size_t count) const {
  std::size_t base = 0;
  int node = root;
  while (node >= 0) {
    const Node& n = at(node);
    const Counts& before = all(n.left);
    if (count <= before.breaks) {
      node = n.left;
      continue;
    }
    count -= before.breaks;
    base += before.bytes;
    if (count <= n.own.breaks) {
      for (std::size_t i = 0; i < n.text.size(); ++i) {
        const bool lineEnd = n.text[i] == '\n' ||
                             (n.text[i] == '\r' && (i + 1 == n.text.size() || n.text[i + 1] != '\n'));
        if (lineEnd && --count == 0) return base + i + 1;
      }
    }
    count -= n.own.breaks;
    base += n.own.bytes;
    node = n.right;
  }
  return base;
}

std::uint64_t Rope::unitsBefore(std::size_t offset, PositionEncoding encoding) const {
  std::uint64_t units = 0;
  int node = root;
  while (node >= 0) {
    const Node& n = at(node);
    const Counts& before = all(n.left);
    if (offset < before.bytes) {
      node = n.left;
      continue;
    }
    units += before.units(encoding);
    offset -= before.bytes;
    if (offset < n.own.bytes) {
      for (std::size_t i = 0; i < offset;) {
        std::uint32_t counted = 0;
        i += characterAt(n.text, i, encoding, counted);
        units += counted;
      }
      return units;
    }
    units += n.own.units(encoding);
    offset -= n.own.bytes;
    node = n.right;
  }
  return units;
}

std::size_t Rope::characterStartAt(std::uint64_t units, PositionEncoding encoding) const {
  std::size_t base = 0;
  int node = root;
  while (node >= 0) {
    const Node& n = at(node);
    const Counts& before = all(n.left);
    if (units < before.units(encoding)) {
      node = n.left;
      continue;
    }
    units -= before.units(encoding);
    base += before.bytes;
    if (units < n.own.units(encoding)) {
      std::size_t i = 0;
      while (i < n.text.size()) {
        std::uint32_t counted = 0;
        const std::size_t length = characterAt(n.text, i, encoding, counted);
        if (counted > units) break;
        units -= counted;
        i += length;
      }
      return base + i;
    }
    units -= n.own.units(encoding);
    base += n.own.bytes;
    node = n.right;
  }
  return base;
}

std::size_t Rope::offsetOf(TextPosition position, PositionEncoding encoding) const {
  const std::size_t lines = all(root).breaks + 1;
  if (position.line >= lines) return size();
  const std::size_t start = position.line == 0 ? 0 : afterBreaks(position.line);
  std::size_t end = size();
  if (position.line + 1 < lines) {
    end = afterBreaks(position.line + 1) - 1;
    if (byteAt(end) == '\n' && end > start && byteAt(end - 1) == '\r') --end;
  }
  const std::size_t found =
      characterStartAt(unitsBefore(start, encoding) + position.character, encoding);
  return std::min(found, end);
}

void Rope::replace(std::size_t from, std::size_t to, std::string_view text) {
  int before = -1, rest = -1, removed = -1, after = -1;
  split(root, from, before, rest);
  split(rest, to - from, removed, after);
  dropped(removed);
  root = joined(joined(before, built(text)), after);
}

std::string Rope::text() const {
  std::string whole;
  whole.reserve(size());
  // In order, without recursion.
  std::vector<int> path;
  for (int node = root; node >= 0 || !path.empty();) {
    if (node >= 0) {
      path.push_back(node);
      node = at(node).left;
      continue;
    }
    node = path.back();
    path.pop_back();
    whole += at(node).text;
    node = at(node).right;
  }
  return whole;
}

}  // namespace

std::string appliedChanges(std::string text,
                           const std::vector<TextDocumentContentChangeEvent>& changes,
                           PositionEncoding encoding) {
  // The tree only once a change has a range: a change of the whole text
  // is its text.
  std::optional<Rope> rope;
  for (const TextDocumentContentChangeEvent& change : changes) {
    if (!change.range) {
      rope.reset();
      text = change.text;
      continue;
    }
    if (!rope) rope.emplace(text);
    const std::size_t start = rope->offsetOf(change.range->start, encoding);
    const std::size_t end = rope->offsetOf(change.range->end, encoding);
    rope->replace(std::min(start, end), std::max(start, end), change.text);
  }
  return rope ? rope->text() : text;
}
