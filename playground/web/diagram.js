// The model's graph drawn as SVG in the page, without any library: each
// component a box (its name, its status variables, its services, the lines
// that mcgen's Mermaid and Graphviz graphs show), each trigger an arrow from
// the component whose status variable is assigned to the one whose service
// it invokes, in layers from top to bottom as Mermaid's "flowchart TD".
(function (root) {
  'use strict';

  const SVG = 'http://www.w3.org/2000/svg';
  const FONT_SIZE = 13;
  const CHAR_WIDTH = 7.9;  // of the monospace font at FONT_SIZE, a little over
  const LINE = 18;
  const PAD = 8;
  const LAYER_GAP = 90;
  const NODE_GAP = 36;

  function element(name, attributes, parent) {
    const made = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes || {})) made.setAttribute(key, value);
    if (parent) parent.appendChild(made);
    return made;
  }

  function text(parent, x, y, content, attributes) {
    const made = element('text', Object.assign({ x, y }, attributes || {}), parent);
    made.textContent = content;
    return made;
  }

  // Layers by the longest path to each component along the triggers, the
  // triggers that close a cycle left out.
  function layersOf(graph) {
    const count = graph.components.length;
    const out = Array.from({ length: count }, () => []);
    for (const trigger of graph.triggers) {
      if (trigger.from !== trigger.to) out[trigger.from].push(trigger.to);
    }
    const order = [];
    const state = new Array(count).fill(0);  // 0 new, 1 on the path, 2 done
    const forward = new Set();
    function visit(node) {
      state[node] = 1;
      for (const next of out[node]) {
        if (state[next] === 1) continue;  // a cycle: not a layer step
        forward.add(node + ',' + next);
        if (state[next] === 0) visit(next);
      }
      state[node] = 2;
      order.push(node);
    }
    for (let node = 0; node < count; node++) if (state[node] === 0) visit(node);
    order.reverse();
    const layer = new Array(count).fill(0);
    for (const node of order) {
      for (const next of out[node]) {
        if (forward.has(node + ',' + next)) layer[next] = Math.max(layer[next], layer[node] + 1);
      }
    }
    return layer;
  }

  function boxOf(component) {
    const sections = [component.heading, component.variables, component.services]
      .filter((lines) => lines.length > 0);
    const lines = [].concat(...sections);
    const widest = Math.max(...lines.map((line) => line.length));
    return {
      component,
      sections,
      width: Math.max(80, widest * CHAR_WIDTH + 2 * PAD),
      height: lines.length * LINE + 2 * PAD + (sections.length - 1) * 4,
    };
  }

  // An SVG element for `graph` (as the engine gives it).
  function drawModelGraph(graph) {
    const boxes = graph.components.map(boxOf);
    const layer = layersOf(graph);
    const layers = [];
    boxes.forEach((box, index) => {
      (layers[layer[index]] = layers[layer[index]] || []).push(index);
    });
    // Each layer in the order of the mean place of the components that
    // trigger into it, so that arrows cross less.
    const place = new Array(boxes.length).fill(0);
    layers.forEach((members, depth) => {
      if (depth > 0) {
        const mean = (index) => {
          const from = graph.triggers.filter((t) => t.to === index && layer[t.from] < depth);
          return from.length ? from.reduce((sum, t) => sum + place[t.from], 0) / from.length : index;
        };
        members.sort((a, b) => mean(a) - mean(b) || a - b);
      }
      members.forEach((index, at) => { place[index] = at; });
    });
    const width = Math.max(...layers.map((members) =>
      members.reduce((sum, index) => sum + boxes[index].width, 0) + (members.length - 1) * NODE_GAP));
    // The labels of the triggers that leave a layer downwards sit one above
    // the other in the gap below it, so that none covers another.
    const downward = layers.map(() => []);
    graph.triggers.forEach((trigger) => {
      if (layer[trigger.to] > layer[trigger.from]) downward[layer[trigger.from]].push(trigger);
    });
    const gaps = downward.map((triggers) => Math.max(LAYER_GAP,
      triggers.reduce((sum, t) => sum + t.label.length * LINE + 8, 0) + 40));
    let y = PAD * 2;
    layers.forEach((members, depth) => {
      const rowWidth = members.reduce((sum, index) => sum + boxes[index].width, 0) +
                       (members.length - 1) * NODE_GAP;
      let x = PAD * 2 + (width - rowWidth) / 2;
      const rowHeight = Math.max(...members.map((index) => boxes[index].height));
      for (const index of members) {
        Object.assign(boxes[index], { x, y });
        x += boxes[index].width + NODE_GAP;
      }
      y += rowHeight + gaps[depth];
    });
    const totalWidth = width + PAD * 4 + 60;  // room for loops on the right
    const totalHeight = y - gaps[gaps.length - 1] + PAD * 2;

    // Where each trigger leaves its box and enters the other: spread along
    // the box's side in the order of the other ends.
    const centre = (box) => box.x + box.width / 2;
    const ends = new Map();
    function spread(key, triggers, other, box) {
      const sorted = triggers.slice().sort((a, b) => centre(boxes[other(a)]) - centre(boxes[other(b)]));
      sorted.forEach((trigger, at) => {
        const entry = ends.get(trigger) || {};
        entry[key] = box.x + (box.width * (at + 1)) / (sorted.length + 1);
        ends.set(trigger, entry);
      });
    }
    boxes.forEach((box, index) => {
      const moving = graph.triggers.filter((t) => t.from !== t.to);
      spread('x1', moving.filter((t) => t.from === index), (t) => t.to, box);
      spread('x2', moving.filter((t) => t.to === index), (t) => t.from, box);
    });
    const slots = new Map();
    for (const triggers of downward) {
      triggers.slice().sort((a, b) => ends.get(a).x1 - ends.get(b).x1)
        .forEach((trigger, at, all) => slots.set(trigger, (at + 1) / (all.length + 1)));
    }

    const svg = element('svg', {
      xmlns: SVG, class: 'diagram', role: 'img', width: totalWidth, height: totalHeight,
      viewBox: `0 0 ${totalWidth} ${totalHeight}`, 'font-family': 'monospace',
      'font-size': FONT_SIZE,
    });
    element('title', {}, svg).textContent = 'Components and triggers of the model';
    const defs = element('defs', {}, svg);
    for (const [id, colour] of [['arrow', '#335'], ['arrow-warned', '#b45309']]) {
      const marker = element('marker', {
        id, viewBox: '0 0 10 10', refX: 9, refY: 5, markerWidth: 8, markerHeight: 8,
        orient: 'auto-start-reverse',
      }, defs);
      element('path', { d: 'M 0 0 L 10 5 L 0 10 z', fill: colour }, marker);
    }

    const edges = element('g', { class: 'triggers' }, svg);
    const labels = element('g', { class: 'labels' }, svg);
    graph.triggers.forEach((trigger) => {
      const from = boxes[trigger.from];
      const to = boxes[trigger.to];
      const colour = trigger.warned ? '#b45309' : '#335';
      const attributes = {
        fill: 'none', stroke: colour, 'stroke-width': 1.5,
        'marker-end': `url(#${trigger.warned ? 'arrow-warned' : 'arrow'})`,
      };
      if (trigger.warned) attributes['stroke-dasharray'] = '5 3';
      let d;
      let labelX;
      let labelY;
      if (from === to) {
        const x = from.x + from.width;
        const top = from.y + from.height / 3;
        const bottom = from.y + (2 * from.height) / 3;
        d = `M ${x} ${top} C ${x + 50} ${top - 10}, ${x + 50} ${bottom + 10}, ${x} ${bottom}`;
        labelX = x + 40;
        labelY = from.y - 6;
      } else {
        const down = to.y > from.y;
        const x1 = ends.get(trigger).x1;
        const y1 = down ? from.y + from.height : from.y;
        const x2 = ends.get(trigger).x2;
        const y2 = down ? to.y : to.y + to.height;
        const bend = Math.max(30, Math.abs(y2 - y1) / 2) * (down ? 1 : -1);
        d = `M ${x1} ${y1} C ${x1} ${y1 + bend}, ${x2} ${y2 - bend}, ${x2} ${y2}`;
        // The label on the curve, at its slot's share of the way down.
        const t = slots.has(trigger) ? slots.get(trigger) : 0.5;
        const u = 1 - t;
        labelX = u * u * u * x1 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x2;
        labelY = u * u * u * y1 + 3 * u * u * t * (y1 + bend) + 3 * u * t * t * (y2 - bend) +
                 t * t * t * y2 + LINE / 2 - ((trigger.label.length - 1) * LINE) / 2;
      }
      element('path', Object.assign({ d }, attributes), edges);
      const group = element('g', {}, labels);
      const longest = Math.max(...trigger.label.map((line) => line.length));
      element('rect', {
        x: labelX - (longest * CHAR_WIDTH) / 2 - 3, y: labelY - LINE + 4,
        width: longest * CHAR_WIDTH + 6, height: trigger.label.length * LINE, fill: '#fff',
        opacity: 0.9,
      }, group);
      trigger.label.forEach((line, index) => {
        text(group, labelX, labelY + index * LINE, line, { 'text-anchor': 'middle', fill: colour });
      });
    });

    const nodes = element('g', { class: 'components' }, svg);
    for (const box of boxes) {
      const group = element('g', {}, nodes);
      const rect = {
        x: box.x, y: box.y, width: box.width, height: box.height, rx: 6, fill: '#eef2ff',
        stroke: '#335', 'stroke-width': 1.5,
      };
      if (box.component.imported) rect['stroke-dasharray'] = '6 4';
      element('rect', rect, group);
      let lineY = box.y + PAD + LINE - 5;
      box.sections.forEach((lines, section) => {
        if (section > 0) {
          const ruleY = lineY - LINE + 5 - 2;
          element('line', {
            x1: box.x, x2: box.x + box.width, y1: ruleY, y2: ruleY, stroke: '#99a',
          }, group);
          lineY += 4;
        }
        for (const line of lines) {
          text(group, box.x + PAD, lineY, line, section === 0 ? { 'font-weight': 'bold' } : {});
          lineY += LINE;
        }
      });
    }
    return svg;
  }

  root.modegenDiagram = { drawModelGraph, layersOf };
})(window);
