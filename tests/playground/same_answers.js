// The engine in WebAssembly, under Node.js, gives the same answers as the
// native mcgen: for every case of the tests' data (the diagnostics cases,
// the models, doc comments, the graphs' and the formatter's inputs), the examples, and the
// property test's random models, the same exit status, standard output,
// standard error and headers, byte for byte.
//
//   node same_answers.js --engine DIR --mcgen MCGEN --source TOP
//       [--random-models random_models.js --seeds FIRST:COUNT]
//
// Native mcgen runs in a fresh folder that holds the case's files, with
// "-o out" added for a run that writes headers; the engine gets the same
// files and arguments. With --graph, native mcgen prints the graph instead of
// the headers, the engine gives both: its graph is compared with what mcgen
// prints. Each difference is shown, as a diff of the first lines that
// differ; the exit status is 1 when any case differs.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const SKIP = 77;

function option(name) {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
}

// The files under `dir`, by path relative to `base`.
function filesUnder(dir, base, into) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) filesUnder(full, base, into);
    else into.push([path.relative(base, full), fs.readFileSync(full)]);
  }
  return into;
}

function writeTree(dir, files) {
  for (const [name, bytes] of files) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), bytes);
  }
}

function asBytes(text) {
  return Buffer.from(typeof text === 'string' ? text : Buffer.from(text));
}

// What mcgen does with `files` and `args`: its answer, and the files it writes.
function runNative(mcgen, files, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'modegen-same-'));
  try {
    writeTree(dir, files);
    const writes = !args.some((arg) => arg === '--format' || arg.startsWith('--graph') ||
                                       arg.startsWith('--describe'));
    if (writes) fs.mkdirSync(path.join(dir, 'out'));
    const run = childProcess.spawnSync(mcgen, (writes ? ['-o', 'out'] : []).concat(args),
                                       { cwd: dir, maxBuffer: 1 << 28 });
    const outputs = {};
    if (writes) {
      for (const name of fs.readdirSync(path.join(dir, 'out')).sort()) {
        if (!name.startsWith('.mcgen')) outputs[name] = fs.readFileSync(path.join(dir, 'out', name));
      }
    }
    return { exitCode: run.status, stdout: run.stdout, stderr: run.stderr, outputs };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function firstDifference(name, expected, actual) {
  const a = expected.toString('latin1').split('\n');
  const b = actual.toString('latin1').split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) {
      return `${name}, line ${i + 1}:\n  mcgen:  ${JSON.stringify(a[i])}\n` +
             `  engine: ${JSON.stringify(b[i])}`;
    }
  }
  return `${name}: ${expected.length} bytes from mcgen, ${actual.length} from the engine`;
}

// The differences between mcgen's answer and the engine's, as lines.
function differences(native, engine, args) {
  const found = [];
  const compare = (name, expected, actual) => {
    if (!Buffer.from(expected).equals(Buffer.from(actual))) {
      found.push(firstDifference(name, Buffer.from(expected), Buffer.from(actual)));
    }
  };
  if (native.exitCode !== engine.exitCode) {
    found.push(`exit status: mcgen ${native.exitCode}, engine ${engine.exitCode}`);
  }
  compare('standard error', native.stderr, asBytes(engine.stderr));
  const graph = args.some((arg) => arg.startsWith('--graph'));
  const engineOutputs = {};
  for (const output of engine.outputs) engineOutputs[output.name] = asBytes(output.text);
  if (graph) {
    const drawn = engine.outputs.find((output) => output.name.startsWith('graph.'));
    compare('the graph', native.stdout, drawn ? asBytes(drawn.text) : Buffer.alloc(0));
    return found;
  }
  compare('standard output', native.stdout, asBytes(engine.stdout));
  const names = Object.keys(engineOutputs).sort();
  if (names.join(' ') !== Object.keys(native.outputs).join(' ')) {
    found.push(`files written: mcgen ${Object.keys(native.outputs).join(' ') || 'none'}; ` +
               `engine ${names.join(' ') || 'none'}`);
  }
  for (const name of names) {
    if (native.outputs[name]) compare(name, native.outputs[name], engineOutputs[name]);
  }
  return found;
}

function linesOf(text) {
  return text.split('\n').filter((line) => line !== '');
}

// The cases: [name, files, arguments].
function dataCases(top) {
  const data = path.join(top, 'tests', 'data');
  const cases = [];
  // As the diagnostics test runs them: NAME.mc beside a copy of files/.
  const diagnostics = path.join(data, 'diagnostics');
  const shared = filesUnder(path.join(diagnostics, 'files'), diagnostics, []);
  const names = new Set(fs.readdirSync(diagnostics)
    .filter((name) => /\.(mc|args)$/.test(name)).map((name) => name.replace(/\.(mc|args)$/, '')));
  for (const name of Array.from(names).sort()) {
    const model = name + '.mc';
    const files = shared.slice();
    if (fs.existsSync(path.join(diagnostics, model))) {
      files.push([model, fs.readFileSync(path.join(diagnostics, model))]);
    }
    const argsFile = path.join(diagnostics, name + '.args');
    const args = fs.existsSync(argsFile) ? linesOf(fs.readFileSync(argsFile, 'utf8')) : [];
    if (files.some(([file]) => file === model) && !args.includes(model)) args.push(model);
    cases.push([`diagnostics/${name}`, files, args]);
    cases.push([`diagnostics/${name} --graph=mermaid`, files, ['--graph=mermaid'].concat(args)]);
    if (files.some(([file]) => file === model)) {
      cases.push([`diagnostics/${name} --format`, files, ['--format', model]]);
    }
  }
  // Each model on its own and all together, with and without an umbrella
  // header and as graphs.
  const models = filesUnder(path.join(data, 'models'), path.join(data, 'models'), []);
  for (const [model] of models) {
    for (const extra of [[], ['--umbrella', 'all.h'], ['--graph=dot'], ['--graph=mermaid'],
                         ['--graph=svg'], ['--diagnostics-format=sarif'],
                         ['--diagnostics-format=github'],
                         ['--describe=json']]) {
      cases.push([`models/${model} ${extra.join(' ')}`, models, extra.concat([model])]);
    }
    cases.push([`models/${model} --format`, models, ['--format', model]]);
  }
  const imported = path.join(data, 'graph', 'imported');
  const importing = filesUnder(imported, imported, []);
  for (const extra of [[], ['--umbrella', 'all.h'], ['--graph=dot'], ['--graph=mermaid'],
                       ['--graph=svg']]) {
    cases.push([`graph/imported ${extra.join(' ')}`, importing, extra.concat(['-I', 'lib', 'app.mc'])]);
  }
  const documented = path.join(data, 'doc_comments');
  const documentedFiles = [['documented.mc', fs.readFileSync(path.join(documented, 'documented.mc'))]];
  for (const extra of [[], ['--doc-comments'], ['--doc-comments', '--umbrella', 'all.h']]) {
    cases.push([`doc_comments/documented.mc ${extra.join(' ')}`, documentedFiles,
                extra.concat(['documented.mc'])]);
  }
  const formats = path.join(data, 'format');
  for (const name of fs.readdirSync(formats).filter((file) => file.endsWith('.mc')).sort()) {
    cases.push([`format/${name}`, [[name, fs.readFileSync(path.join(formats, name))]],
                ['--format', name]]);
  }
  for (const example of ['lamp', 'thermostat']) {
    const model = example + '.mc';
    const files = [[model, fs.readFileSync(path.join(top, 'examples', example, model))]];
    for (const extra of [[], ['--umbrella', 'all.h'], ['--graph=dot'], ['--graph=mermaid'],
                         ['--graph=svg']]) {
      cases.push([`examples/${example} ${extra.join(' ')}`, files, extra.concat([model])]);
    }
  }
  return cases;
}

function randomCases(tool, seeds) {
  const [first, count] = seeds.split(':').map(Number);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'modegen-random-'));
  const file = path.join(dir, 'models');
  const run = childProcess.spawnSync(process.execPath, [tool, String(first), String(count), file]);
  if (run.status !== 0) throw new Error(`${tool} failed: ${run.stderr}`);
  const texts = fs.readFileSync(file).toString('latin1').split('\0');
  fs.rmSync(dir, { recursive: true, force: true });
  texts.pop();
  const cases = [];
  texts.forEach((text, index) => {
    const seed = first + Math.floor(index / 2);
    const name = `random model of seed ${seed}${index % 2 ? ', mutated' : ''}`;
    const files = [['model.mc', Buffer.from(text, 'latin1')]];
    cases.push([name, files, ['model.mc']]);
    cases.push([`${name} --umbrella all.h`, files, ['--umbrella', 'all.h', 'model.mc']]);
    cases.push([`${name} --format`, files, ['--format', 'model.mc']]);
  });
  return cases;
}

async function main() {
  const engineDir = option('--engine');
  const mcgen = option('--mcgen') && path.resolve(option('--mcgen'));
  const top = option('--source');
  if (!mcgen || !fs.existsSync(mcgen)) {
    console.log('no native mcgen to compare with (configure with -DMODEGEN_MCGEN=PATH)');
    process.exit(process.env.MODEGEN_REQUIRE_INTEGRATIONS === '1' ? 1 : SKIP);
  }
  const { loadModegen } = require(path.resolve(engineDir, 'modegen.js'));
  const modegen = await loadModegen(path.resolve(engineDir));
  let cases = dataCases(top);
  if (option('--random-models')) cases = cases.concat(randomCases(option('--random-models'), option('--seeds')));
  let failed = 0;
  for (const [name, files, args] of cases) {
    const native = runNative(mcgen, files, args);
    const engine = modegen.run(files.map(([file, bytes]) => [file, new Uint8Array(bytes)]), args);
    const found = differences(native, engine, args);
    if (found.length === 0) continue;
    failed++;
    console.log(`DIFFERS: ${name} (mcgen ${args.join(' ')})\n  ${found.join('\n  ')}`);
  }
  console.log(`${cases.length - failed} of ${cases.length} cases the same`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
