#ifndef GRAPH_LAYEREDLAYOUT_H
#define GRAPH_LAYEREDLAYOUT_H

#include <cstddef>
#include <utility>
#include <vector>

// Places boxes in layers, as Graphviz's dot draws a directed graph: each
// edge goes down one layer or more (one that closes a cycle is taken the
// other way round), each box as far down as its edges let it, right above
// the highest box it leads to; an edge over several layers takes a slot of
// its own in each layer it passes, between the boxes there; and the boxes
// and slots of a layer are ordered to cross few edges (the barycentres of
// their neighbours, swept down and up). Each layer is a row: boxes never
// overlap, nor does an edge pass over a box. Integer coordinates, the same
// for the same input on every machine.
struct LayoutBox {
  int width = 0;
  int height = 0;
};

struct PlacedBox {
  int x = 0;  // the top left corner
  int y = 0;
  int width = 0;
  int height = 0;
  std::size_t row = 0;
};

// Where an edge passes a row between the rows of its ends: the middle of its
// slot, from the row's top to its bottom.
struct Passage {
  int x = 0;
  std::size_t row = 0;
};

struct Layout {
  std::vector<PlacedBox> boxes;  // in the order of the input
  // For each edge, its passages from its first end to its second.
  std::vector<std::vector<Passage>> passages;
  std::vector<int> rowTop, rowBottom;  // each row's extent
  int width = 0;
  int height = 0;
};

struct LayoutSpacing {
  int margin = 20;   // around everything
  int boxGap = 40;   // between two boxes of a row
  int slotWidth = 16;  // of an edge's passage through a row
  int rowGap = 70;   // between two rows, at the least
};

Layout layeredLayout(const std::vector<LayoutBox>& boxes,
                     const std::vector<std::pair<std::size_t, std::size_t>>& edges,
                     const LayoutSpacing& spacing = {});

// Places the rows again, row r `gapAbove[r]` below the one before (at least
// the spacing's gap): room for what lies between them. The boxes keep their
// rows and their places along them.
void spaceRows(Layout& layout, const std::vector<int>& gapAbove,
               const LayoutSpacing& spacing = {});

#endif
