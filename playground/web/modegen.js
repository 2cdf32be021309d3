// The engine, mcgen compiled to WebAssembly, as a page or Node.js calls it:
// `modegen.run(files, args)` runs mcgen with its own arguments on model files
// held in memory, `modegen.generate(files, options)` and
// `modegen.format(text, options)` do what mcgen and mcgen --format do, with
// the same bytes and words. In a page, window.modegen is set once the engine
// is loaded (window.modegenReady resolves to it); in Node.js,
// require('./modegen.js').loadModegen(folder) gives it.
(function (root) {
  'use strict';

  const encoder = new TextEncoder();
  // A byte order mark that starts a text is kept: the formatter keeps the
  // one that starts a model, as mcgen --format does.
  const strictText = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

  // Netstrings, "LENGTH:BYTES," each: the engine's request and result.
  class NetstringWriter {
    constructor() {
      this.pieces = [];
      this.size = 0;
    }
    put(value) {
      const bytes = value instanceof Uint8Array ? value : encoder.encode(String(value));
      const head = encoder.encode(bytes.length + ':');
      this.pieces.push(head, bytes, COMMA);
      this.size += head.length + bytes.length + 1;
      return this;
    }
    bytes() {
      const all = new Uint8Array(this.size);
      let at = 0;
      for (const piece of this.pieces) {
        all.set(piece, at);
        at += piece.length;
      }
      return all;
    }
  }
  const COMMA = encoder.encode(',');

  class NetstringReader {
    constructor(bytes) {
      this.data = bytes;
      this.at = 0;
    }
    bytes() {
      let length = 0;
      let at = this.at;
      while (at < this.data.length && this.data[at] !== 0x3a) {
        length = length * 10 + (this.data[at] - 0x30);
        at++;
      }
      const start = at + 1;
      if (at >= this.data.length || this.data[start + length] !== 0x2c) {
        throw new Error('modegen: the engine gave a malformed result');
      }
      this.at = start + length + 1;
      return this.data.subarray(start, start + length);
    }
    // Text as a string; bytes that are not UTF-8 (a model that is not text,
    // quoted in a diagnostic) as a Uint8Array, so that no byte is changed.
    text() {
      const bytes = this.bytes();
      try {
        return strictText.decode(bytes);
      } catch (notText) {
        return bytes.slice();
      }
    }
    number() {
      return Number(strictText.decode(this.bytes()));
    }
    flag() {
      return this.number() === 1;
    }
    lines() {
      const lines = [];
      for (let count = this.number(); count > 0; count--) lines.push(this.text());
      return lines;
    }
  }

  // [[path, text], ...] from an object {path: text}, a Map or such an array.
  function entriesOf(files) {
    if (!files) return [];
    if (files instanceof Map || Array.isArray(files)) return Array.from(files);
    return Object.entries(files);
  }

  function readPlace(reader) {
    return {
      file: reader.text(),
      line: reader.number(),
      column: reader.number(),
      offset: reader.number(),
      length: reader.number(),
      message: reader.text(),
      fix: reader.text(),
    };
  }

  function readResult(reader) {
    const result = { exitCode: reader.number(), stdout: reader.text(), stderr: reader.text() };
    result.files = {};
    result.outputs = [];
    for (let count = reader.number(); count > 0; count--) {
      const output = { name: reader.text(), text: reader.text(), spans: [] };
      for (let spans = reader.number(); spans > 0; spans--) {
        output.spans.push({
          begin: reader.number(),
          end: reader.number(),
          file: reader.text(),
          declarationBegin: reader.number(),
          declarationEnd: reader.number(),
        });
      }
      result.outputs.push(output);
      result.files[output.name] = output.text;
    }
    result.diagnostics = [];
    for (let count = reader.number(); count > 0; count--) {
      const error = reader.flag();
      const name = reader.text();
      const diagnostic = Object.assign({ severity: error ? 'error' : 'warning', name },
                                       readPlace(reader));
      diagnostic.notes = [];
      for (let notes = reader.number(); notes > 0; notes--) diagnostic.notes.push(readPlace(reader));
      result.diagnostics.push(diagnostic);
    }
    result.graph = null;
    if (reader.flag()) {
      const graph = { components: [], triggers: [] };
      for (let count = reader.number(); count > 0; count--) {
        graph.components.push({
          name: reader.text(),
          imported: reader.flag(),
          heading: reader.lines(),
          variables: reader.lines(),
          services: reader.lines(),
        });
      }
      for (let count = reader.number(); count > 0; count--) {
        graph.triggers.push({
          from: reader.number(),
          to: reader.number(),
          warned: reader.flag(),
          label: reader.lines(),
        });
      }
      result.graph = graph;
    }
    return result;
  }

  // mcgen's arguments for the options of generate().
  function argumentsOf(options, models) {
    const args = [];
    for (const dir of options.importDirs || []) args.push('-I', dir);
    for (const warning of options.warnings || []) args.push(warning);
    if (options.werror) args.push('--werror');
    if (options.maxErrors !== undefined) args.push('-fmax-errors=' + options.maxErrors);
    if (options.umbrella) args.push('--umbrella', options.umbrella);
    if (options.mocks) args.push('--mocks');
    if (options.docComments) args.push('--doc-comments');
    if (options.graph) args.push('--graph=' + options.graph);
    if (options.diagnosticsFormat) args.push('--diagnostics-format=' + options.diagnosticsFormat);
    if (options.color !== undefined) args.push('--color=' + (options.color ? 'always' : 'never'));
    if (options.showSource === false) args.push('--no-source');
    return args.concat(['--'], models);
  }

  function modegenOver(engine) {
    function run(files, args) {
      const request = new NetstringWriter();
      const entries = entriesOf(files);
      request.put(entries.length);
      for (const [path, text] of entries) request.put(path).put(text);
      request.put(args.length);
      for (const arg of args) request.put(arg);
      const bytes = request.bytes();
      const at = engine._malloc(Math.max(bytes.length, 1));
      let size;
      try {
        engine.HEAPU8.set(bytes, at);
        size = engine._modegen_run(at, bytes.length);
      } finally {
        engine._free(at);
      }
      if (!size) throw new Error('modegen: the engine refused the request');
      const result = engine._modegen_result();
      // A copy: the engine's memory may grow, and then move, on the next run.
      return readResult(new NetstringReader(engine.HEAPU8.slice(result, result + size)));
    }
    return {
      run,
      // files: {path: text}; options: importDirs, warnings ("-Wno-NAME",
      // "-Werror=NAME"...), werror, maxErrors, umbrella (a file name), mocks,
      // docComments,
      // graph ("dot", "mermaid", "svg"), diagnosticsFormat ("text", "sarif", "github"),
      // color, showSource, and models: the files named, all by default.
      generate(files, options) {
        options = options || {};
        const models = options.models || entriesOf(files).map(([path]) => path);
        return run(files, argumentsOf(options, models));
      },
      // What mcgen --format writes for `text`: the formatted text in
      // `text` (empty when it does not parse), and the diagnostics. With
      // `options.path`, diagnostics name the file so; else "<stdin>".
      format(text, options) {
        options = options || {};
        const path = options.path || '-';
        const args = ['--format'];
        if (options.diagnosticsFormat) args.push('--diagnostics-format=' + options.diagnosticsFormat);
        if (options.color !== undefined) args.push('--color=' + (options.color ? 'always' : 'never'));
        if (options.showSource === false) args.push('--no-source');
        const result = run([[path, text]], args.concat(['--', path]));
        result.text = result.stdout;
        return result;
      },
      // The index in a string of the byte `offset` of its UTF-8 form: the
      // engine counts bytes, a page's text counts UTF-16 code units.
      indexOfByte(text, offset) {
        let bytes = 0;
        let index = 0;
        while (index < text.length && bytes < offset) {
          const code = text.codePointAt(index);
          bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
          index += code >= 0x10000 ? 2 : 1;
        }
        return index;
      },
      byteOfIndex(text, index) {
        return encoder.encode(text.slice(0, index)).length;
      },
    };
  }

  // In Node.js: the engine of the files in `folder`.
  async function loadModegen(folder) {
    const fs = require('fs');
    const path = require('path');
    const createEngine = require(path.join(folder, 'modegen-engine.js'));
    const engine = await createEngine({
      wasmBinary: fs.readFileSync(path.join(folder, 'modegen-engine.wasm')),
    });
    return modegenOver(engine);
  }

  if (typeof module === 'object' && module.exports) {
    module.exports = { loadModegen, modegenOver };
    return;
  }

  // In a page: the .wasm beside this script, or, from a file: URL, where a
  // page may fetch nothing, the same bytes from the script that holds them.
  function wasmOfFilePage() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'modegen-engine-wasm.js';
      script.onload = () => {
        const text = atob(root.MODEGEN_ENGINE_WASM);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
        resolve(bytes);
      };
      script.onerror = () => reject(new Error('modegen: cannot load modegen-engine-wasm.js'));
      document.head.appendChild(script);
    });
  }

  root.modegenReady = (async () => {
    const settings = {};
    if (root.location && root.location.protocol === 'file:') settings.wasmBinary = await wasmOfFilePage();
    const modegen = modegenOver(await root.createModegenEngine(settings));
    root.modegen = modegen;
    return modegen;
  })();
})(typeof window === 'object' ? window : globalThis);
