#include "graph/SvgWriter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graph/LayeredLayout.h"
#include "language/text/XmlText.h"

namespace {

// The font's metrics, in pixels: a monospaced font of 12 pixels is some 7.2
// wide a character.
constexpr int FONT_SIZE = 12;
constexpr int CHARACTER_WIDTH = 8;
constexpr int LINE_HEIGHT = 16;
constexpr int PADDING = 8;
// Between a label and the rows above and below it.
constexpr int LABEL_CLEARANCE = 12;

// Characters, not bytes: the labels hold UTF-8 ("→", "«bottom»").
int widthOf(const std::string& text) {
  int characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters * CHARACTER_WIDTH;
}

// A box's parts: its heading, then its variables, then its services, a line
// between parts that are there.
struct BoxText {
  std::vector<std::vector<std::string>> parts;
  int width = 0;
  int height = 0;
};

BoxText boxTextOf(const GraphComponent& component) {
  BoxText box;
  for (std::vector<std::string> part :
       {headingLines(component), variableLines(component), serviceLines(component)}) {
    if (!part.empty()) box.parts.push_back(std::move(part));
  }
  int lines = 0;
  for (const auto& part : box.parts) {
    for (const std::string& line : part) box.width = std::max(box.width, widthOf(line));
    lines += static_cast<int>(part.size());
  }
  box.width += 2 * PADDING;
  box.height = lines * LINE_HEIGHT + static_cast<int>(box.parts.size()) * PADDING + PADDING;
  return box;
}

struct Point {
  int x, y;
};

struct Rect {
  int x, y, width, height;
  bool meets(const Rect& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

// Where on a box's side the edges of one side meet it: spread evenly, in the
// order of the boxes at their other ends, so that they cross little.
struct Ports {
  std::vector<std::vector<std::size_t>> bottom, top;  // edge indices, by box
};

int portX(const PlacedBox& box, const std::vector<std::size_t>& edges, std::size_t edge) {
  const auto at = std::find(edges.begin(), edges.end(), edge) - edges.begin();
  return box.x + box.width * static_cast<int>(at + 1) / static_cast<int>(edges.size() + 1);
}

}  // namespace

void SvgWriter::write(const ModelGraph& graph) {
  std::vector<BoxText> texts;
  std::vector<LayoutBox> sizes;
  for (const GraphComponent& component : graph.components) {
    texts.push_back(boxTextOf(component));
    sizes.push_back({texts.back().width, texts.back().height});
  }
  std::vector<std::pair<std::size_t, std::size_t>> edges;
  for (const GraphTrigger& trigger : graph.triggers) edges.emplace_back(trigger.from, trigger.to);
  Layout layout = layeredLayout(sizes, edges);
  // Each edge leaves a box's bottom and enters the top of the box below it;
  // one that goes up, or along a row, leaves the top and enters the bottom.
  Ports ports;
  ports.bottom.resize(graph.components.size());
  ports.top.resize(graph.components.size());
  const auto downward = [&](const GraphTrigger& trigger) {
    return layout.boxes[trigger.to].row > layout.boxes[trigger.from].row;
  };
  for (std::size_t e = 0; e < graph.triggers.size(); ++e) {
    const GraphTrigger& trigger = graph.triggers[e];
    if (trigger.from == trigger.to) continue;
    (downward(trigger) ? ports.bottom : ports.top)[trigger.from].push_back(e);
    (downward(trigger) ? ports.top : ports.bottom)[trigger.to].push_back(e);
  }
  const auto byOtherEnd = [&](std::size_t box, std::vector<std::size_t>& edges) {
    std::stable_sort(edges.begin(), edges.end(), [&](std::size_t a, std::size_t b) {
      const auto other = [&](std::size_t e) {
        const GraphTrigger& t = graph.triggers[e];
        return layout.boxes[t.from == box ? t.to : t.from].x;
      };
      return other(a) < other(b);
    });
  };
  for (std::size_t box = 0; box < graph.components.size(); ++box) {
    byOtherEnd(box, ports.bottom[box]);
    byOtherEnd(box, ports.top[box]);
  }


  // The label of an edge down stands right above the box it enters, in the
  // gap above that box's row, below any label there that it would lie on;
  // each gap is made tall enough for its labels.
  std::vector<std::vector<std::string>> labelLines;
  std::vector<int> labelWidths;
  for (const GraphTrigger& trigger : graph.triggers) {
    labelLines.push_back(triggerLabelLines(graph, trigger));
    int width = 0;
    for (const std::string& line : labelLines.back()) width = std::max(width, widthOf(line));
    labelWidths.push_back(width + 4);
  }
  const auto labelHeight = [&](std::size_t e) {
    return static_cast<int>(labelLines[e].size()) * LINE_HEIGHT;
  };
  std::vector<Rect> inGap(graph.triggers.size());  // y from the gap's top
  const std::size_t rows = layout.rowTop.size();
  std::vector<std::vector<std::size_t>> labelsOfGap(rows);
  std::vector<int> gapAbove(rows, 0);
  for (std::size_t e = 0; e < graph.triggers.size(); ++e) {
    const GraphTrigger& trigger = graph.triggers[e];
    if (trigger.from == trigger.to || !downward(trigger)) continue;
    const std::size_t row = layout.boxes[trigger.to].row;
    const int x = portX(layout.boxes[trigger.to], ports.top[trigger.to], e);
    const int left = std::clamp(x - labelWidths[e] / 2, 0, std::max(0, layout.width - labelWidths[e]));
    Rect place{left, LABEL_CLEARANCE, labelWidths[e], labelHeight(e)};
    for (bool moved = true; moved;) {
      moved = false;
      for (const std::size_t other : labelsOfGap[row]) {
        if (!place.meets(inGap[other])) continue;
        place.y = inGap[other].y + inGap[other].height + 2;
        moved = true;
      }
    }
    inGap[e] = place;
    labelsOfGap[row].push_back(e);
    gapAbove[row] = std::max(gapAbove[row], place.y + place.height + 2 * LABEL_CLEARANCE);
  }
  spaceRows(layout, gapAbove);

  if (standalone) out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << layout.width << "\" height=\""
      << layout.height << "\" viewBox=\"0 0 " << layout.width << " " << layout.height
      << "\" font-family=\"monospace\" font-size=\"" << FONT_SIZE << "\">\n";
  out << "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
         "markerWidth=\"8\" markerHeight=\"8\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\"/>"
         "</marker></defs>\n";
  out << "<rect width=\"" << layout.width << "\" height=\"" << layout.height
      << "\" fill=\"white\"/>\n";

  for (std::size_t i = 0; i < graph.components.size(); ++i) {
    const PlacedBox& box = layout.boxes[i];
    const BoxText& text = texts[i];
    out << "<g class=\"component\">\n";
    out << "<rect class=\"component\" x=\"" << box.x << "\" y=\"" << box.y << "\" width=\""
        << box.width << "\" height=\"" << box.height
        << "\" fill=\"#f4f7fb\" stroke=\"#2c4a6e\"";
    if (graph.components[i].imported) out << " stroke-dasharray=\"6,4\"";
    out << "/>\n";
    int y = box.y + PADDING;
    for (std::size_t p = 0; p < text.parts.size(); ++p) {
      if (p > 0) {
        out << "<line x1=\"" << box.x << "\" y1=\"" << y - PADDING / 2 << "\" x2=\""
            << box.x + box.width << "\" y2=\"" << y - PADDING / 2 << "\" stroke=\"#2c4a6e\"/>\n";
      }
      for (const std::string& line : text.parts[p]) {
        y += LINE_HEIGHT;
        // The heading centred and bold, the rest from the left.
        if (p == 0) {
          out << "<text x=\"" << box.x + box.width / 2 << "\" y=\"" << y - 4
              << "\" text-anchor=\"middle\" font-weight=\"bold\">" << xmlText(line) << "</text>\n";
        } else {
          out << "<text x=\"" << box.x + PADDING << "\" y=\"" << y - 4 << "\">" << xmlText(line)
              << "</text>\n";
        }
      }
      y += PADDING;
    }
    out << "</g>\n";
  }

  const auto point = [](const Point& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
  };
  // A curve that leaves `from` and arrives at `to` upright.
  const auto curve = [&](const Point& from, const Point& to) {
    const int bend = (from.y + to.y) / 2;
    return " C" + point({from.x, bend}) + " " + point({to.x, bend}) + " " + point(to);
  };
  std::vector<Rect> labels;  // of the edges up and of the loops, placed so far
  for (std::size_t e = 0; e < graph.triggers.size(); ++e) {
    const GraphTrigger& trigger = graph.triggers[e];
    const PlacedBox& from = layout.boxes[trigger.from];
    const PlacedBox& to = layout.boxes[trigger.to];
    // Down from the bottom of the refined component to the top of the
    // provider, through the slots of the rows between them, the label right
    // above the provider; up from the top to the bottom; a trigger of a
    // component of itself loops round its right side.
    std::string path;
    Rect place{0, 0, labelWidths[e], labelHeight(e)};
    Point middle{0, 0};  // of an edge without a place of its own for its label
    if (trigger.from == trigger.to) {
      const Point start{from.x + from.width, from.y + from.height / 3};
      const Point end{from.x + from.width, from.y + 2 * from.height / 3};
      path = "M" + point(start) + " C" + point({start.x + 50, start.y - 20}) + " " +
             point({end.x + 50, end.y + 20}) + " " + point(end);
      middle = {start.x + 38 + labelWidths[e] / 2, (start.y + end.y) / 2};
    } else if (downward(trigger)) {
      Point at{portX(from, ports.bottom[trigger.from], e), from.y + from.height};
      path = "M" + point(at);
      for (const Passage& passage : layout.passages[e]) {
        path += curve(at, {passage.x, layout.rowTop[passage.row]}) + " L" +
                point({passage.x, layout.rowBottom[passage.row]});
        at = {passage.x, layout.rowBottom[passage.row]};
      }
      const Point end{portX(to, ports.top[trigger.to], e), to.y};
      place = inGap[e];
      place.y += layout.rowBottom[to.row - 1];
      const Point knee{end.x, place.y - 4};
      path += curve(at, knee) + " L" + point(end);
    } else {
      Point at{portX(from, ports.top[trigger.from], e), from.y};
      path = "M" + point(at);
      for (const Passage& passage : layout.passages[e]) {
        path += curve(at, {passage.x, layout.rowBottom[passage.row]}) + " L" +
                point({passage.x, layout.rowTop[passage.row]});
        at = {passage.x, layout.rowTop[passage.row]};
      }
      const Point end{portX(to, ports.bottom[trigger.to], e), to.y + to.height};
      path += curve(at, end);
      middle = {(at.x + end.x) / 2, (at.y + end.y) / 2};
    }
    if (trigger.from == trigger.to || !downward(trigger)) {
      // A label that would lie over one placed before moves down, past it.
      place.x = std::clamp(middle.x - place.width / 2, 0, std::max(0, layout.width - place.width));
      place.y = middle.y - place.height / 2;
      for (bool moved = true; moved;) {
        moved = false;
        for (const Rect& other : labels) {
          if (!place.meets(other)) continue;
          place.y = other.y + other.height + 2;
          moved = true;
        }
      }
      labels.push_back(place);
    }
    out << "<g class=\"trigger\">\n";
    out << "<path d=\"" << path
        << "\" fill=\"none\" stroke=\"#8a3b12\" marker-end=\"url(#arrow)\"";
    if (trigger.warned) out << " stroke-dasharray=\"4,3\"";
    out << "/>\n";
    out << "<rect x=\"" << place.x << "\" y=\"" << place.y << "\" width=\"" << place.width
        << "\" height=\"" << place.height << "\" fill=\"white\" fill-opacity=\"0.85\"/>\n";
    int y = place.y;
    for (const std::string& line : labelLines[e]) {
      y += LINE_HEIGHT;
      out << "<text x=\"" << place.x + place.width / 2 << "\" y=\"" << y - 4
          << "\" text-anchor=\"middle\">" << xmlText(line) << "</text>\n";
    }
    out << "</g>\n";
  }
  out << "</svg>\n";
}
