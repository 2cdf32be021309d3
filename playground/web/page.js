// The playground page: model files in tabs, checked by the engine as they
// are typed; the diagnostics underlined and listed with their notes and
// fixes; the generated headers, the umbrella header, the diagram and
// mcgen's own messages in tabs; a selection in a model lighting up the
// header lines that its declaration gives; share links.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const ui = {
    example: $('example'),
    format: $('format'),
    share: $('share'),
    link: $('link'),
    umbrella: $('umbrella'),
    umbrellaName: $('umbrella-name'),
    mocks: $('mocks'),
    docComments: $('doc-comments'),
    warnings: $('warnings'),
    status: $('status'),
    modelTabs: $('model-tabs'),
    addFile: $('add-file'),
    renameFile: $('rename-file'),
    removeFile: $('remove-file'),
    source: $('source'),
    highlights: $('highlights'),
    diagnostics: $('diagnostics'),
    problemCount: $('problem-count'),
    outputTabs: $('output-tabs'),
    outputPanel: $('output-panel'),
  };

  const DIAGRAM = 'Diagram';
  const SVG_NAMESPACE = 'http://www.w3.org/2000/svg';
  const MESSAGES = 'Messages';
  const MAX_FILES = 64;
  const MAX_NAME = 255;

  // What a share link holds.
  const state = {
    files: [],     // [name, text], in tab order
    active: 0,     // index of the file in the editor
    umbrella: '',  // the umbrella header's name; empty: none
    warnings: '',  // -W options, blank-separated
    mocks: false,  // the gmock headers too
    docComments: false,  // the model's doc comments in the headers
  };
  let modegen = null;
  let result = null;      // the engine's last answer
  let outputs = [];       // what the output tabs show: the last good run's files
  let stale = false;      // the model has errors: the outputs are of an earlier text
  let shownOutput = null; // the name of the output tab shown
  let declaration = null; // {file, begin, end}: the declaration that the selection is in
  const timings = [];     // per edit: from the key to the headers in the page, in ms
  window.modegenTimings = timings;

  // --- State --------------------------------------------------------------

  function activeFile() {
    return state.files[state.active];
  }

  // A state from a link or an example, checked: any other shape is refused.
  function checkedState(candidate) {
    if (!candidate || !Array.isArray(candidate.files) || candidate.files.length === 0 ||
        candidate.files.length > MAX_FILES) return null;
    const names = new Set();
    for (const file of candidate.files) {
      if (!Array.isArray(file) || file.length !== 2 || typeof file[0] !== 'string' ||
          typeof file[1] !== 'string' || !validName(file[0]) || names.has(file[0])) return null;
      names.add(file[0]);
    }
    const active = Number.isInteger(candidate.active) ? candidate.active : 0;
    return {
      files: candidate.files.map(([name, text]) => [name, text]),
      active: Math.min(Math.max(active, 0), candidate.files.length - 1),
      umbrella: typeof candidate.umbrella === 'string' ? candidate.umbrella : '',
      warnings: typeof candidate.warnings === 'string' ? candidate.warnings : '',
      mocks: candidate.mocks === true,
      docComments: candidate.docComments === true,
    };
  }

  // A path of plain names: no "..", no leading '/', as an import may name it.
  function validName(name) {
    return name.length > 0 && name.length <= MAX_NAME && !name.startsWith('/') &&
           name.split('/').every((part) => part !== '' && part !== '.' && part !== '..') &&
           !/[\u0000-\u001f]/.test(name);
  }

  function adopt(next) {
    Object.assign(state, next);
    ui.umbrella.checked = state.umbrella !== '';
    ui.umbrellaName.value = state.umbrella || 'all.h';
    ui.umbrellaName.disabled = !ui.umbrella.checked;
    ui.warnings.value = state.warnings;
    ui.mocks.checked = state.mocks;
    ui.docComments.checked = state.docComments;
    outputs = [];
    shownOutput = null;
    renderModelTabs();
    showActiveFile();
    update();
  }

  function exampleState(name) {
    const example = window.MODEGEN_EXAMPLES.find((candidate) => candidate.name === name);
    return checkedState({ files: example.files, active: 0, umbrella: '', warnings: '' });
  }

  // --- Running the engine -------------------------------------------------

  function warningOptions() {
    return state.warnings.split(/\s+/).filter((word) => word !== '');
  }

  function runOptions() {
    return {
      warnings: warningOptions(),
      umbrella: state.umbrella || undefined,
      mocks: state.mocks,
      docComments: state.docComments,
    };
  }

  function update(startedAt) {
    result = modegen.generate(state.files, Object.assign(runOptions(), { graph: 'svg' }));
    if (result.exitCode === 0) {
      outputs = result.outputs;
      stale = false;
    } else {
      stale = outputs.length > 0;
    }
    renderHighlights();
    renderDiagnostics();
    renderOutputTabs();
    renderOutput();
    if (startedAt !== undefined) {
      const shown = performance.now() - startedAt;
      requestAnimationFrame(() => {
        timings.push({ shown, painted: performance.now() - startedAt });
      });
    }
  }

  // --- The editor ---------------------------------------------------------

  function renderModelTabs() {
    ui.modelTabs.replaceChildren();
    state.files.forEach(([name], index) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.id = 'model-tab-' + index;
      tab.setAttribute('aria-controls', 'editor-panel');
      tab.setAttribute('aria-selected', String(index === state.active));
      tab.tabIndex = index === state.active ? 0 : -1;
      tab.textContent = name;
      tab.dataset.index = String(index);
      tab.addEventListener('click', () => selectFile(index));
      ui.modelTabs.appendChild(tab);
    });
    $('editor-panel').setAttribute('aria-labelledby', 'model-tab-' + state.active);
    ui.removeFile.disabled = state.files.length < 2;
    markModelTabs();
  }

  // A tab whose file has diagnostics says so.
  function markModelTabs() {
    const counts = new Map();
    for (const diagnostic of (result && result.diagnostics) || []) {
      const entry = counts.get(diagnostic.file) || { errors: 0, warnings: 0 };
      entry[diagnostic.severity === 'error' ? 'errors' : 'warnings']++;
      counts.set(diagnostic.file, entry);
    }
    for (const tab of ui.modelTabs.children) {
      const entry = counts.get(state.files[Number(tab.dataset.index)][0]);
      tab.classList.toggle('has-errors', Boolean(entry && entry.errors));
      tab.classList.toggle('has-warnings', Boolean(entry && !entry.errors && entry.warnings));
    }
  }

  function selectFile(index, focusTab) {
    state.active = index;
    renderModelTabs();
    showActiveFile();
    renderHighlights();
    if (focusTab) ui.modelTabs.children[index].focus();
  }

  function showActiveFile() {
    ui.source.value = activeFile()[1];
    ui.source.setAttribute('aria-label', 'Model file ' + activeFile()[0]);
    ui.source.scrollTop = 0;
    ui.source.scrollLeft = 0;
  }

  // The underlines of the diagnostics, and the shade of the declaration
  // that the selection is in, behind the text area.
  function renderHighlights() {
    const [name, text] = activeFile();
    const marks = [];
    for (const diagnostic of (result && result.diagnostics) || []) {
      for (const place of [diagnostic].concat(diagnostic.notes)) {
        if (place.file !== name || (place !== diagnostic && !place.fix)) continue;
        const begin = modegen.indexOfByte(text, place.offset);
        // A place of no length (a missing ';') underlines the character there.
        let end = modegen.indexOfByte(text, place.offset + place.length);
        if (end === begin) end = Math.min(text.length, begin + 1);
        const kind = place === diagnostic ? diagnostic.severity : 'note';
        marks.push({ begin, end, kind });
      }
    }
    if (declaration && declaration.file === name) {
      marks.push({
        begin: modegen.indexOfByte(text, declaration.begin),
        end: modegen.indexOfByte(text, declaration.end),
        kind: 'declaration',
      });
    }
    const cuts = new Set([0, text.length]);
    for (const mark of marks) {
      cuts.add(mark.begin);
      cuts.add(mark.end);
    }
    const points = Array.from(cuts).sort((a, b) => a - b);
    const pieces = [];
    for (let i = 0; i + 1 < points.length; i++) {
      const [begin, end] = [points[i], points[i + 1]];
      const kinds = marks.filter((mark) => mark.begin <= begin && mark.end >= end)
        .map((mark) => mark.kind);
      const piece = text.slice(begin, end);
      if (kinds.length === 0) {
        pieces.push(document.createTextNode(piece));
        continue;
      }
      const span = document.createElement('span');
      span.className = kinds.map((kind) => 'mark-' + kind).join(' ');
      span.textContent = piece;
      pieces.push(span);
    }
    // The last line's end, so the two keep the same height.
    pieces.push(document.createTextNode('\n '));
    ui.highlights.replaceChildren(...pieces);
    syncScroll();
  }

  function syncScroll() {
    ui.highlights.scrollTop = ui.source.scrollTop;
    ui.highlights.scrollLeft = ui.source.scrollLeft;
  }

  // Puts `replacement` in place of the characters [begin, end) of the text
  // area, as typing would: the editor's undo takes it back.
  function replaceText(begin, end, replacement) {
    ui.source.focus();
    ui.source.setSelectionRange(begin, end);
    if (!document.execCommand || !document.execCommand('insertText', false, replacement)) {
      ui.source.setRangeText(replacement, begin, end, 'end');
      onEdit();
    }
  }

  function onEdit(event) {
    const startedAt = event && event.timeStamp ? event.timeStamp : performance.now();
    activeFile()[1] = ui.source.value;
    update(startedAt);
    followSelection();
  }

  // --- Diagnostics --------------------------------------------------------

  function placeText(place) {
    return `${place.file}:${place.line}:${place.column}`;
  }

  function fixButton(place, label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'fix';
    const replaced = state.files.find(([name]) => name === place.file);
    const old = replaced ? bytesOf(replaced[1], place.offset, place.length) : '';
    button.textContent = place.length === 0 ? `Insert '${place.fix}'`
                                            : `Replace '${old}' with '${place.fix}'`;
    button.setAttribute('aria-label', `${label}: ${button.textContent}`);
    button.addEventListener('click', () => applyFix(place));
    return button;
  }

  function bytesOf(text, offset, length) {
    return text.slice(modegen.indexOfByte(text, offset), modegen.indexOfByte(text, offset + length));
  }

  function applyFix(place) {
    const index = state.files.findIndex(([name]) => name === place.file);
    if (index < 0) return;
    if (index !== state.active) selectFile(index);
    const text = activeFile()[1];
    replaceText(modegen.indexOfByte(text, place.offset),
                modegen.indexOfByte(text, place.offset + place.length), place.fix);
  }

  function goTo(place) {
    const index = state.files.findIndex(([name]) => name === place.file);
    if (index < 0) return;
    if (index !== state.active) selectFile(index);
    const text = activeFile()[1];
    const begin = modegen.indexOfByte(text, place.offset);
    ui.source.focus();
    ui.source.setSelectionRange(begin, modegen.indexOfByte(text, place.offset + place.length));
    followSelection();
  }

  function renderDiagnostics() {
    const list = (result && result.diagnostics) || [];
    ui.diagnostics.replaceChildren();
    const errors = list.filter((d) => d.severity === 'error').length;
    const warnings = list.length - errors;
    ui.problemCount.textContent = list.length === 0 ? 'none'
      : [errors ? `${errors} error${errors > 1 ? 's' : ''}` : '',
         warnings ? `${warnings} warning${warnings > 1 ? 's' : ''}` : ''].filter(Boolean).join(', ');
    // Options that mcgen refuses (a -W option it does not know) say so.
    if (result && result.exitCode === 2) {
      ui.problemCount.textContent = 'the options are refused';
      const item = document.createElement('li');
      item.className = 'diagnostic error';
      item.textContent = typeof result.stderr === 'string' ? result.stderr : 'mcgen refused the options';
      ui.diagnostics.appendChild(item);
    }
    list.forEach((diagnostic, index) => {
      const item = document.createElement('li');
      item.className = 'diagnostic ' + diagnostic.severity;
      const head = document.createElement('button');
      head.type = 'button';
      head.className = 'place';
      head.textContent = `${placeText(diagnostic)}: ${diagnostic.severity}: ${diagnostic.message}` +
                         (diagnostic.name ? ` [${diagnostic.name}]` : '');
      head.addEventListener('click', () => goTo(diagnostic));
      item.appendChild(head);
      if (diagnostic.fix) item.appendChild(fixButton(diagnostic, `Problem ${index + 1}`));
      if (diagnostic.notes.length) {
        const notes = document.createElement('ul');
        for (const note of diagnostic.notes) {
          const noteItem = document.createElement('li');
          noteItem.className = 'note';
          const link = document.createElement('button');
          link.type = 'button';
          link.className = 'place';
          link.textContent = `${placeText(note)}: note: ${note.message}`;
          link.addEventListener('click', () => goTo(note));
          noteItem.appendChild(link);
          if (note.fix) noteItem.appendChild(fixButton(note, `Note of problem ${index + 1}`));
          notes.appendChild(noteItem);
        }
        item.appendChild(notes);
      }
      ui.diagnostics.appendChild(item);
    });
    markModelTabs();
  }

  // The diagnostics of the active file, in order, and the one at the cursor.
  function diagnosticsHere() {
    const name = activeFile()[0];
    return ((result && result.diagnostics) || []).filter((d) => d.file === name);
  }

  function stepDiagnostic(direction) {
    const here = diagnosticsHere();
    if (here.length === 0) return;
    const text = activeFile()[1];
    const cursor = modegen.byteOfIndex(text, ui.source.selectionStart);
    const ordered = direction > 0 ? here : here.slice().reverse();
    const next = ordered.find((d) => (direction > 0 ? d.offset > cursor : d.offset < cursor)) ||
                 ordered[0];
    goTo(next);
  }

  function fixAtCursor() {
    const text = activeFile()[1];
    const cursor = modegen.byteOfIndex(text, ui.source.selectionStart);
    for (const diagnostic of diagnosticsHere()) {
      const places = [diagnostic].concat(diagnostic.notes).filter((p) => p.fix);
      const at = places.find((p) => p.file === activeFile()[0] && p.offset <= cursor &&
                                    cursor <= p.offset + p.length);
      if (at) {
        applyFix(at);
        return true;
      }
    }
    return false;
  }

  // --- Outputs ------------------------------------------------------------

  function outputNames() {
    const names = outputs.filter((o) => !o.name.startsWith('graph.')).map((o) => o.name);
    if (outputs.some((o) => o.name.startsWith('graph.'))) names.push(DIAGRAM);
    names.push(MESSAGES);
    return names;
  }

  function renderOutputTabs() {
    const names = outputNames();
    if (!names.includes(shownOutput)) shownOutput = names[0];
    ui.outputTabs.replaceChildren();
    names.forEach((name, index) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.setAttribute('role', 'tab');
      tab.id = 'output-tab-' + index;
      tab.setAttribute('aria-controls', 'output-panel');
      tab.setAttribute('aria-selected', String(name === shownOutput));
      tab.tabIndex = name === shownOutput ? 0 : -1;
      tab.dataset.name = name;
      tab.textContent = name;
      tab.addEventListener('click', () => selectOutput(name));
      ui.outputTabs.appendChild(tab);
    });
    markOutputTabs();
  }

  function selectOutput(name, focusTab) {
    shownOutput = name;
    for (const tab of ui.outputTabs.children) {
      const selected = tab.dataset.name === name;
      tab.setAttribute('aria-selected', String(selected));
      tab.tabIndex = selected ? 0 : -1;
      if (selected && focusTab) tab.focus();
    }
    renderOutput();
  }

  function renderOutput() {
    const panel = ui.outputPanel;
    const tab = Array.from(ui.outputTabs.children).find((t) => t.dataset.name === shownOutput);
    if (tab) panel.setAttribute('aria-labelledby', tab.id);
    panel.replaceChildren();
    panel.classList.toggle('stale', stale && shownOutput !== MESSAGES);
    if (stale && shownOutput !== MESSAGES) {
      const note = document.createElement('p');
      note.className = 'stale-note';
      note.textContent = result && result.exitCode === 2
        ? 'mcgen refuses the options: these are the files of the last run it accepted.'
        : 'The model has errors: these are the files of its last version without any.';
      panel.appendChild(note);
    }
    if (shownOutput === MESSAGES) {
      const pre = document.createElement('pre');
      pre.className = 'messages';
      const errors = result ? result.stderr : '';
      pre.textContent = typeof errors === 'string'
        ? (errors || 'mcgen says nothing: the model is fine.')
        : new TextDecoder().decode(errors);
      panel.appendChild(pre);
      return;
    }
    if (shownOutput === DIAGRAM) {
      renderDiagram(panel);
      return;
    }
    const output = outputs.find((o) => o.name === shownOutput);
    if (output) panel.appendChild(codeOf(output));
    highlightOutput();
  }

  // The diagram as mcgen draws it (--graph=svg), and the Mermaid text of
  // the same graph, from a run of its own while the tab is shown.
  function renderDiagram(panel) {
    const drawn = outputs.find((o) => o.name === 'graph.svg');
    if (!drawn) return;
    const figure = document.createElement('figure');
    figure.className = 'diagram-figure';
    figure.id = 'diagram';
    const svg = new DOMParser().parseFromString(drawn.text, 'image/svg+xml').documentElement;
    if (svg.namespaceURI === SVG_NAMESPACE && svg.localName === 'svg') {
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', 'Components and triggers of the model');
      figure.appendChild(document.importNode(svg, true));
    }
    panel.appendChild(figure);
    if (!stale) {
      const mermaid = modegen.generate(state.files, Object.assign(runOptions(), { graph: 'mermaid' }));
      const text = mermaid.outputs.find((o) => o.name === 'graph.mmd');
      lastMermaid = text ? text.text : '';
    }
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = 'Mermaid text (mcgen --graph=mermaid)';
    const pre = document.createElement('pre');
    pre.className = 'code';
    pre.textContent = lastMermaid;
    details.append(summary, pre);
    panel.appendChild(details);
  }
  let lastMermaid = '';

  // A header, a line per element, so that lines can be lit up.
  function codeOf(output) {
    const pre = document.createElement('pre');
    pre.className = 'code numbered';
    const lines = output.text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    lines.forEach((line, index) => {
      const element = document.createElement('span');
      element.className = 'line';
      element.dataset.line = String(index);
      element.textContent = line + '\n';
      element.addEventListener('click', () => selectDeclarationOf(output, index));
      pre.appendChild(element);
    });
    return pre;
  }

  // Line starts of a text's UTF-8 bytes, for spans, which count bytes.
  function lineStarts(text) {
    const bytes = new TextEncoder().encode(text);
    const starts = [0];
    for (let i = 0; i < bytes.length; i++) if (bytes[i] === 0x0a) starts.push(i + 1);
    return starts;
  }

  function linesOfSpan(starts, span) {
    const lineAt = (offset) => {
      let low = 0;
      let high = starts.length - 1;
      while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (starts[middle] <= offset) low = middle; else high = middle - 1;
      }
      return low;
    };
    return [lineAt(span.begin), lineAt(Math.max(span.begin, span.end - 1))];
  }

  // The header lines that the declaration in `declaration` gives: those of
  // every span whose declaration lies within it.
  function litLines(output) {
    const lit = new Set();
    if (!declaration) return lit;
    const starts = lineStarts(output.text);
    for (const span of output.spans) {
      if (span.file !== declaration.file || span.declarationBegin < declaration.begin ||
          span.declarationEnd > declaration.end) continue;
      const [first, last] = linesOfSpan(starts, span);
      for (let line = first; line <= last; line++) lit.add(line);
    }
    return lit;
  }

  function highlightOutput() {
    const output = outputs.find((o) => o.name === shownOutput);
    if (!output) return;
    const lit = litLines(output);
    let first = null;
    for (const line of ui.outputPanel.querySelectorAll('.line')) {
      const on = lit.has(Number(line.dataset.line));
      line.classList.toggle('lit', on);
      if (on && !first) first = line;
    }
    if (first && first.scrollIntoView) first.scrollIntoView({ block: 'nearest' });
  }

  function markOutputTabs() {
    for (const tab of ui.outputTabs.children) {
      const output = outputs.find((o) => o.name === tab.dataset.name);
      const lit = output ? litLines(output).size : 0;
      tab.classList.toggle('lit', lit > 0);
      tab.title = lit > 0 ? `${lit} line${lit > 1 ? 's' : ''} from the selected declaration` : '';
    }
  }

  // The innermost declaration of the active file around the selection.
  function followSelection() {
    const [name, text] = activeFile();
    const begin = modegen.byteOfIndex(text, ui.source.selectionStart);
    const end = modegen.byteOfIndex(text, ui.source.selectionEnd);
    let best = null;
    for (const output of outputs) {
      for (const span of output.spans) {
        if (span.file !== name || span.declarationBegin > begin || span.declarationEnd < end) continue;
        if (!best || span.declarationEnd - span.declarationBegin < best.end - best.begin) {
          best = { file: name, begin: span.declarationBegin, end: span.declarationEnd };
        }
      }
    }
    const same = best && declaration && best.file === declaration.file &&
                 best.begin === declaration.begin && best.end === declaration.end;
    if (same || (!best && !declaration)) return;
    declaration = stale ? null : best;
    renderHighlights();
    markOutputTabs();
    highlightOutput();
  }

  // From a header line to the declaration it comes from: the innermost span
  // over the line.
  function selectDeclarationOf(output, line) {
    const starts = lineStarts(output.text);
    let best = null;
    for (const span of output.spans) {
      const [first, last] = linesOfSpan(starts, span);
      if (line < first || line > last) continue;
      if (!best || span.end - span.begin < best.end - best.begin) best = span;
    }
    if (!best) return;
    const index = state.files.findIndex(([name]) => name === best.file);
    if (index < 0) return;
    if (index !== state.active) selectFile(index);
    const text = activeFile()[1];
    ui.source.focus();
    ui.source.setSelectionRange(modegen.indexOfByte(text, best.declarationBegin),
                                modegen.indexOfByte(text, best.declarationEnd));
    followSelection();
  }

  // --- Files, format, share -----------------------------------------------

  function newFileName() {
    for (let n = 1; ; n++) {
      const name = n === 1 ? 'model.mc' : `model${n}.mc`;
      if (!state.files.some(([existing]) => existing === name)) return name;
    }
  }

  function addFile() {
    if (state.files.length >= MAX_FILES) return;
    state.files.push([newFileName(), '']);
    selectFile(state.files.length - 1);
    update();
    ui.source.focus();
  }

  function renameFile() {
    const old = activeFile()[0];
    const name = window.prompt('New name of ' + old, old);
    if (name === null || name === old) return;
    if (!validName(name) || state.files.some(([existing]) => existing === name)) {
      say(`'${name}' cannot name a model file here`);
      return;
    }
    activeFile()[0] = name;
    renderModelTabs();
    update();
  }

  function removeFile() {
    if (state.files.length < 2) return;
    state.files.splice(state.active, 1);
    state.active = Math.min(state.active, state.files.length - 1);
    renderModelTabs();
    showActiveFile();
    update();
  }

  function say(message) {
    ui.status.textContent = message;
  }

  function formatActive() {
    const [name, text] = activeFile();
    const formatted = modegen.format(text, { path: name });
    if (formatted.exitCode !== 0) {
      say(`${name} does not parse: fix its errors first`);
      return;
    }
    if (formatted.text === text) {
      say(`${name} is formatted`);
      return;
    }
    const cursor = ui.source.selectionStart;
    replaceText(0, text.length, formatted.text);
    ui.source.setSelectionRange(Math.min(cursor, formatted.text.length),
                                Math.min(cursor, formatted.text.length));
    say(`${name} formatted`);
  }

  async function share() {
    const fragment = await window.modegenShare.linkFragment(state);
    history.replaceState(null, '', fragment);
    ui.link.value = location.href;
    ui.link.hidden = false;
    ui.link.select();
    try {
      await navigator.clipboard.writeText(location.href);
      say('Link copied: it holds the files and options');
    } catch (noClipboard) {
      say('The link holds the files and options');
    }
  }

  async function openFragment() {
    if (!location.hash) return false;
    const shared = checkedState(await window.modegenShare.stateOfFragment(location.hash));
    if (!shared) {
      say('The link holds no model that this page can open');
      return false;
    }
    adopt(shared);
    return true;
  }

  // --- Keyboard -----------------------------------------------------------

  // Arrow keys, Home and End move along a tab list, as ARIA's tabs do.
  function tabKeys(list, select) {
    list.addEventListener('keydown', (event) => {
      const tabs = Array.from(list.children);
      const at = tabs.indexOf(document.activeElement);
      if (at < 0) return;
      let next = null;
      if (event.key === 'ArrowRight') next = (at + 1) % tabs.length;
      if (event.key === 'ArrowLeft') next = (at - 1 + tabs.length) % tabs.length;
      if (event.key === 'Home') next = 0;
      if (event.key === 'End') next = tabs.length - 1;
      if (next === null) return;
      event.preventDefault();
      select(tabs[next]);
    });
  }

  function globalKeys(event) {
    if (event.altKey && event.shiftKey && (event.key === 'F' || event.key === 'f')) {
      event.preventDefault();
      formatActive();
    } else if (event.key === 'F8') {
      event.preventDefault();
      stepDiagnostic(event.shiftKey ? -1 : 1);
    } else if ((event.ctrlKey || event.metaKey) && event.key === '.') {
      event.preventDefault();
      if (!fixAtCursor()) say('No fix at the cursor');
    }
  }

  // --- Start --------------------------------------------------------------

  function wire() {
    for (const example of window.MODEGEN_EXAMPLES) {
      const option = document.createElement('option');
      option.value = example.name;
      option.textContent = example.name;
      ui.example.appendChild(option);
    }
    ui.example.addEventListener('change', () => {
      history.replaceState(null, '', location.pathname + location.search);
      adopt(exampleState(ui.example.value));
    });
    ui.source.addEventListener('input', onEdit);
    ui.source.addEventListener('scroll', syncScroll);
    for (const kind of ['select', 'keyup', 'mouseup', 'focus']) {
      ui.source.addEventListener(kind, followSelection);
    }
    ui.format.addEventListener('click', formatActive);
    ui.share.addEventListener('click', share);
    ui.addFile.addEventListener('click', addFile);
    ui.renameFile.addEventListener('click', renameFile);
    ui.removeFile.addEventListener('click', removeFile);
    ui.umbrella.addEventListener('change', () => {
      ui.umbrellaName.disabled = !ui.umbrella.checked;
      state.umbrella = ui.umbrella.checked ? ui.umbrellaName.value : '';
      update();
    });
    ui.umbrellaName.addEventListener('input', () => {
      if (ui.umbrella.checked) state.umbrella = ui.umbrellaName.value;
      update();
    });
    ui.mocks.addEventListener('change', () => {
      state.mocks = ui.mocks.checked;
      update();
    });
    ui.docComments.addEventListener('change', () => {
      state.docComments = ui.docComments.checked;
      update();
    });
    ui.warnings.addEventListener('input', () => {
      state.warnings = ui.warnings.value;
      update();
    });
    tabKeys(ui.modelTabs, (tab) => selectFile(Number(tab.dataset.index), true));
    tabKeys(ui.outputTabs, (tab) => selectOutput(tab.dataset.name, true));
    document.addEventListener('keydown', globalKeys);
    window.addEventListener('hashchange', openFragment);
  }

  window.modegenReady.then(async (engine) => {
    modegen = engine;
    wire();
    if (!(await openFragment())) adopt(exampleState(window.MODEGEN_EXAMPLES[0].name));
    document.body.classList.add('ready');
  }, (failure) => {
    say('The engine could not be loaded: ' + failure.message);
  });
})();
