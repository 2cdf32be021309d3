/*
 * Works in passes, each fed by the one before: cycles are broken, layers derived, slots added for
 * long edges, the rows ordered, and only then x coordinates given out. Boxes and slots share one
 * numbering, boxes first, so an index below the box count is a box and the rest are slots.
 * Vertical places come last, from spaceRows, which can run again with other gaps because it leaves
 * x and the rows alone.
 */
#include "graph/LayeredLayout.h"

#include <algorithm>

namespace {

using Edges = std::vector<std::pair<std::size_t, std::size_t>>;

// The edges with each that closes a cycle turned round, and no self-loop: a
// depth-first search in the order of the boxes turns the edges that lead back
// to a box on its path.
Edges acyclic(std::size_t count, const Edges& edges) {
  std::vector<std::vector<std::size_t>> out(count);
  for (std::size_t e = 0; e < edges.size(); ++e) out[edges[e].first].push_back(e);
  enum class State { New, OnPath, Done };
  std::vector<State> state(count, State::New);
  std::vector<bool> reversed(edges.size(), false);
  for (std::size_t root = 0; root < count; ++root) {
    if (state[root] != State::New) continue;
    // (box, next of its edges to follow)
    std::vector<std::pair<std::size_t, std::size_t>> path{{root, 0}};
    state[root] = State::OnPath;
    while (!path.empty()) {
      // References into path, so next++ is remembered when the search comes back to this box. The
      // emplace_back below may invalidate them, so they are fetched afresh each time round.
      auto& [box, next] = path.back();
      if (next == out[box].size()) {
        state[box] = State::Done;
        path.pop_back();
        continue;
      }
      const std::size_t e = out[box][next++];
      const std::size_t to = edges[e].second;
      // With edges 0->1, 1->2 and 2->0, box 0 is still on the path when 2->0 is followed, so that
      // edge alone becomes 0->2. An edge to a Done box closes no cycle and stays.
      if (state[to] == State::OnPath) {
        reversed[e] = true;
      } else if (state[to] == State::New) {
        state[to] = State::OnPath;
        path.emplace_back(to, 0);
      }
    }
  }
  Edges result;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const auto [from, to] = edges[e];
    if (from == to) continue;
    result.emplace_back(reversed[e] ? to : from, reversed[e] ? from : to);
  }
  return result;
}

// Each box's layer: counted down from the top, so that the longest path from
// the box to one that no edge leaves ends in the last layer.
std::vector<std::size_t> layersOf(std::size_t count, const Edges& edges) {
  std::vector<std::vector<std::size_t>> in(count);
  std::vector<std::size_t> leaving(count, 0);
  for (const auto& [from, to] : edges) {
    in[to].push_back(from);
    ++leaving[from];
  }
  std::vector<std::size_t> height(count, 0), ready;
  for (std::size_t box = count; box-- > 0;) {
    if (leaving[box] == 0) ready.push_back(box);
  }
  // A box becomes ready once its last leaving edge is counted off, so its height is final before
  // it is passed on. This needs acyclic input: boxes on a cycle would not become ready.
  while (!ready.empty()) {
    const std::size_t box = ready.back();
    ready.pop_back();
    for (const std::size_t from : in[box]) {
      height[from] = std::max(height[from], height[box] + 1);
      if (--leaving[from] == 0) ready.push_back(from);
    }
  }
  const std::size_t highest = count == 0 ? 0 : *std::max_element(height.begin(), height.end());
  std::vector<std::size_t> layer(count);
  // For edges 0->1, 1->2 and 0->2 the heights are 2, 1, 0 and the layers 0, 1, 2. A box without
  // edges has height 0 and so lands in the last layer.
  for (std::size_t box = 0; box < count; ++box) layer[box] = highest - height[box];
  return layer;
}

// Orders the boxes of each layer by the mean place of their neighbours in the
// layer above (sweeping down) or below (sweeping up); ties keep their order.
void orderLayers(std::vector<std::vector<std::size_t>>& layers, std::size_t count,
                 const Edges& edges) {
  std::vector<std::vector<std::size_t>> up(count), down(count);
  for (const auto& [from, to] : edges) {
    down[from].push_back(to);
    up[to].push_back(from);
  }
  std::vector<double> place(count, 0);
  const auto number = [&](const std::vector<std::size_t>& layer) {
    for (std::size_t i = 0; i < layer.size(); ++i) place[layer[i]] = static_cast<double>(i);
  };
  for (const auto& layer : layers) number(layer);
  const auto sweep = [&](std::vector<std::size_t>& layer,
                         const std::vector<std::vector<std::size_t>>& neighbours) {
    std::vector<double> key(count, 0);
    for (const std::size_t box : layer) {
      const std::vector<std::size_t>& around = neighbours[box];
      if (around.empty()) {
        // With no neighbours on that side there is no mean, so the box's present place is its key.
        key[box] = place[box];
        continue;
      }
      double sum = 0;
      for (const std::size_t other : around) sum += place[other];
      key[box] = sum / static_cast<double>(around.size());
    }
    std::stable_sort(layer.begin(), layer.end(),
                     [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    // The next layer's means read these places, so they are renumbered before the sweep moves on.
    number(layer);
  };
  for (int round = 0; round < 4; ++round) {
    for (std::size_t l = 1; l < layers.size(); ++l) sweep(layers[l], up);
    // Goes from the last layer but one up to the first, as l is lowered before the body runs.
    for (std::size_t l = layers.size(); l-- > 1;) sweep(layers[l - 1], down);
  }
}

}  // namespace

Layout layeredLayout(const std::vector<LayoutBox>& boxes, const Edges& edges,
                     const LayoutSpacing& spacing) {
  const std::size_t count = boxes.size();
  const Edges downward = acyclic(count, edges);
  const std::vector<std::size_t> layer = layersOf(count, downward);

  // The nodes: the boxes, then a slot for each layer that an edge passes.
  std::vector<std::size_t> nodeLayer(layer);
  std::vector<int> nodeWidth;
  for (const LayoutBox& box : boxes) nodeWidth.push_back(box.width);
  Edges ordering;
  std::vector<std::vector<std::size_t>> slots(edges.size());  // top to bottom
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const auto [a, b] = edges[e];
    if (a == b) continue;
    // Walks the input edges, not downward, since slots and passages are indexed by input edge. The
    // layers tell which end is upper; they differ here, as layersOf puts an edge's ends at least
    // one layer apart.
    const std::size_t upper = layer[a] < layer[b] ? a : b, lower = upper == a ? b : a;
    std::size_t above = upper;
    // An edge from layer 0 to layer 3 gets slots in layers 1 and 2 and three links in ordering,
    // each between adjacent layers, as the sweeps need.
    for (std::size_t l = layer[upper] + 1; l < layer[lower]; ++l) {
      const std::size_t slot = nodeLayer.size();
      nodeLayer.push_back(l);
      nodeWidth.push_back(spacing.slotWidth);
      slots[e].push_back(slot);
      ordering.emplace_back(above, slot);
      above = slot;
    }
    ordering.emplace_back(above, lower);
  }
  const std::size_t nodes = nodeLayer.size();
  std::vector<std::vector<std::size_t>> rows;
  for (std::size_t node = 0; node < nodes; ++node) {
    if (nodeLayer[node] >= rows.size()) rows.resize(nodeLayer[node] + 1);
    rows[nodeLayer[node]].push_back(node);
  }
  orderLayers(rows, nodes, ordering);

  // Left to right along each row, the rows centred; a slot needs half the gap.
  const auto gapBetween = [&](std::size_t a, std::size_t b) {
    return a < count && b < count ? spacing.boxGap : spacing.boxGap / 2;
  };
  std::vector<int> rowWidths;
  for (const auto& row : rows) {
    int width = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      width += nodeWidth[row[i]] + (i > 0 ? gapBetween(row[i - 1], row[i]) : 0);
    }
    rowWidths.push_back(width);
  }
  const int widest = rows.empty() ? 0 : *std::max_element(rowWidths.begin(), rowWidths.end());
  std::vector<int> nodeX(nodes, 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // With the default spacing, a box of 100, a slot of 16 and a box of 60 make a row of 100 + 20
    // + 16 + 20 + 60 = 216; if widest is 300, it starts at 20 + 42 = 62.
    int x = spacing.margin + (widest - rowWidths[r]) / 2;
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      if (i > 0) x += gapBetween(rows[r][i - 1], rows[r][i]);
      nodeX[rows[r][i]] = x;
      x += nodeWidth[rows[r][i]];
    }
  }

  Layout layout;
  for (std::size_t box = 0; box < count; ++box) {
    layout.boxes.push_back({nodeX[box], 0, boxes[box].width, boxes[box].height, layer[box]});
  }
  layout.passages.resize(edges.size());
  for (std::size_t e = 0; e < edges.size(); ++e) {
    for (const std::size_t slot : slots[e]) {
      layout.passages[e].push_back({nodeX[slot] + spacing.slotWidth / 2, nodeLayer[slot]});
    }
    // From the edge's first end: up, for one that goes up.
    if (edges[e].first != edges[e].second && layer[edges[e].first] > layer[edges[e].second]) {
      std::reverse(layout.passages[e].begin(), layout.passages[e].end());
    }
  }
  layout.rowTop.resize(rows.size());
  layout.rowBottom.resize(rows.size());
  layout.width = widest + 2 * spacing.margin;
  // Takes the number of rows from rowTop, so the vectors are sized first.
  spaceRows(layout, {}, spacing);
  return layout;
}

void spaceRows(Layout& layout, const std::vector<int>& gapAbove, const LayoutSpacing& spacing) {
  std::vector<int> heights(layout.rowTop.size(), 0);
  for (const PlacedBox& box : layout.boxes) heights[box.row] = std::max(heights[box.row], box.height);
  int y = spacing.margin;
  for (std::size_t r = 0; r < heights.size(); ++r) {
    // Entry 0 of gapAbove is not read, since the margin stands above the first row; rows past its
    // end get rowGap. With heights 40 and 60, default spacing and gapAbove {0, 90}, the rows span
    // 20 to 60 and 150 to 210.
    if (r > 0) y += std::max(spacing.rowGap, r < gapAbove.size() ? gapAbove[r] : 0);
    layout.rowTop[r] = y;
    y += heights[r];
    layout.rowBottom[r] = y;
  }
  for (PlacedBox& box : layout.boxes) box.y = layout.rowTop[box.row];
  layout.height = y + spacing.margin;
}
