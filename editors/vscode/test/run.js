'use strict';
// The VS Code extension's tests, with node and the npm packages of
// package.json:
// - vscode-tmgrammar-test checks the assertion files beside the grammar
//   (syntaxes/*.test.mc), the samples that the Vim and Emacs tests read too;
// - vscode-textmate with vscode-oniguruma, the engine of VS Code, colours
//   the repository's own model files, whose declarations and comments must
//   come out with their scopes;
// - the package's contributions fit together, and the extension starts the
//   language server exactly when there is one.
// usage: node test/run.js
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Module = require('module');

const extensionDir = path.resolve(__dirname, '..');
const repository = path.resolve(extensionDir, '../..');
const packageJson = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
const failures = [];

function check(name, test) {
  return Promise.resolve()
    .then(test)
    .then(() => console.log(`ok: ${name}`))
    .catch((error) => failures.push(`${name}: ${error.stack || error}`));
}

function grammarTests() {
  const samples = fs.readdirSync(path.join(extensionDir, 'syntaxes'))
    .filter((name) => name.endsWith('.test.mc'))
    .map((name) => path.join('syntaxes', name));
  assert.ok(samples.length >= 2, 'the sample files');
  const runner = require.resolve('vscode-tmgrammar-test/dist/unit.js');
  const run = childProcess.spawnSync(process.execPath, [runner, '--config', 'package.json', ...samples],
    { cwd: extensionDir, encoding: 'utf8' });
  assert.strictEqual(run.status, 0, `vscode-tmgrammar-test:\n${run.stdout}${run.stderr}`);
}

async function loadGrammar() {
  const oniguruma = require('vscode-oniguruma');
  const textmate = require('vscode-textmate');
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;
  await oniguruma.loadWASM(wasm);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scopeName) => {
      const contributed = packageJson.contributes.grammars.find((g) => g.scopeName === scopeName);
      if (!contributed) return null;
      const file = path.join(extensionDir, contributed.path);
      return textmate.parseRawGrammar(fs.readFileSync(file, 'utf8'), file);
    },
  });
  return { grammar: await registry.loadGrammar('source.mc'), textmate };
}

// The scopes of each column of each line of `text`.
function scopesOf(grammar, textmate, text) {
  let state = textmate.INITIAL;
  return text.split('\n').map((line) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    const columns = [];
    for (const token of result.tokens) {
      for (let column = token.startIndex; column < token.endIndex; ++column) {
        columns[column] = token.scopes;
      }
    }
    return columns;
  });
}

function modelFilesOfTheRepository() {
  const files = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(file);
      else if (entry.name.endsWith('.mc') || entry.name.endsWith('.formatted')) files.push(file);
    }
  };
  for (const dir of ['examples', 'tests/data/models', 'tests/data/format', 'tests/consumer']) {
    walk(path.join(repository, dir));
  }
  return files;
}

// Declarations found line by line (the files are formatted: one a line),
// and the scope that each name must have.
const DECLARATIONS = [
  [/^status ([A-Za-z_]\w*) :/d, 'entity.name.type.status.mc'],
  [/^component ([A-Za-z_]\w*)/d, 'entity.name.type.component.mc'],
  [/^ {4}[^/]*?([A-Za-z_]\w*)\(/d, 'entity.name.function.service.mc'],
  [/invokes [A-Za-z_]\w*\.([A-Za-z_]\w*);/d, 'entity.name.function.service.mc'],
  [/^import ("[^"]*")/d, 'string.quoted.double.mc'],
];

async function repositoryModels() {
  const { grammar, textmate } = await loadGrammar();
  const files = modelFilesOfTheRepository();
  assert.ok(files.length >= 15, `the repository's model files (${files.length})`);
  let declarations = 0;
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8').replace(/\r/g, '');
    const lines = text.split('\n');
    const scopes = scopesOf(grammar, textmate, text);
    lines.forEach((line, index) => {
      const where = `${path.relative(repository, file)}:${index + 1}`;
      const has = (column, scope) => (scopes[index][column] || []).includes(scope);
      for (const [pattern, scope] of DECLARATIONS) {
        const match = pattern.exec(line);
        if (!match) continue;
        const column = match.indices[1][0];
        for (let c = column; c < column + match[1].length; ++c) {
          assert.ok(has(c, scope), `${where}: column ${c + 1} of '${match[1]}' is not ${scope}`);
        }
        ++declarations;
      }
      // A line comment, outside the import's path, is a comment to its end.
      const comment = line.replace(/"[^"]*"/g, (s) => ' '.repeat(s.length)).indexOf('//');
      const inBlock = line.indexOf('/*');
      if (comment >= 0 && (inBlock < 0 || inBlock > comment)) {
        for (let c = comment; c < line.length; ++c) {
          assert.ok(has(c, 'comment.line.double-slash.mc'), `${where}: column ${c + 1} is no comment`);
        }
      }
    });
  }
  assert.ok(declarations >= 50, `declarations checked (${declarations})`);
}

function contributions() {
  const [language] = packageJson.contributes.languages;
  assert.strictEqual(language.id, 'mc');
  assert.deepStrictEqual(language.extensions, ['.mc']);
  const [grammar] = packageJson.contributes.grammars;
  assert.strictEqual(grammar.language, 'mc');
  assert.strictEqual(grammar.scopeName, 'source.mc');
  const rules = JSON.parse(fs.readFileSync(path.join(extensionDir, grammar.path), 'utf8'));
  assert.strictEqual(rules.scopeName, 'source.mc');
  const configuration = JSON.parse(
    fs.readFileSync(path.join(extensionDir, language.configuration), 'utf8'));
  assert.strictEqual(configuration.comments.lineComment, '//');
  assert.deepStrictEqual(configuration.comments.blockComment, ['/*', '*/']);
  for (const pair of [['{', '}'], ['(', ')']]) {
    assert.ok(configuration.brackets.some((b) => b[0] === pair[0] && b[1] === pair[1]), pair[0]);
    assert.ok(configuration.autoClosingPairs.some((p) => p.open === pair[0] && p.close === pair[1]),
      `auto-closing ${pair[0]}`);
  }
  // A workspace must not choose the program that the extension runs.
  const settings = packageJson.contributes.configuration.properties;
  assert.strictEqual(settings['mc.languageServer.path'].scope, 'machine');
  assert.ok(packageJson.activationEvents.includes('onLanguage:mc'));
  // VS Code loads the bundle that vsce's prepublish step makes of extension.js.
  assert.strictEqual(packageJson.main, './dist/extension.js');
  assert.match(packageJson.scripts.bundle, /^esbuild extension\.js --bundle .*--outfile=dist\/extension\.js$/);
}

// The extension with the vscode module and the language client stood in
// for: with mcgen-lsp on PATH (or named by the setting) it starts a client
// of it, without one it starts none.
async function languageServer() {
  const started = [];
  const settings = {};
  const fakes = {
    vscode: {
      workspace: {
        getConfiguration: () => ({ get: (name, fallback) => (name in settings ? settings[name] : fallback) }),
      },
    },
    'vscode-languageclient/node': {
      LanguageClient: class {
        constructor(id, name, server, client) {
          started.push({ id, server, client });
        }
        start() { return Promise.resolve(); }
        stop() { return Promise.resolve(); }
      },
    },
  };
  const resolve = Module._resolveFilename;
  Module._resolveFilename = function (request, ...rest) {
    return request in fakes ? request : resolve.call(this, request, ...rest);
  };
  for (const [name, exports] of Object.entries(fakes)) {
    require.cache[name] = { id: name, filename: name, loaded: true, exports };
  }
  const extension = require(path.join(extensionDir, 'extension.js'));
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'mc-extension-'));
  const savedPath = process.env.PATH;
  try {
    const context = () => ({ subscriptions: [] });
    process.env.PATH = bin;
    await extension.activate(context());
    assert.strictEqual(started.length, 0, 'a client without a server');
    const server = path.join(bin, 'mcgen-lsp');
    fs.writeFileSync(server, '#!/bin/sh\n', { mode: 0o755 });
    settings.arguments = ['-I', 'lib'];
    await extension.activate(context());
    assert.strictEqual(started.length, 1);
    assert.deepStrictEqual(started[0].server, { command: server, args: ['-I', 'lib'] });
    assert.deepStrictEqual(started[0].client.documentSelector, [{ scheme: 'file', language: 'mc' }]);
    settings.path = '/opt/modegen/bin/mcgen-lsp';
    await extension.activate(context());
    assert.strictEqual(started[1].server.command, '/opt/modegen/bin/mcgen-lsp');
    settings.enabled = false;
    await extension.activate(context());
    assert.strictEqual(started.length, 2, 'a client though it is turned off');
  } finally {
    process.env.PATH = savedPath;
    fs.rmSync(bin, { recursive: true, force: true });
    Module._resolveFilename = resolve;
  }
}

(async () => {
  await check('the assertion files, by vscode-tmgrammar-test', grammarTests);
  await check("the repository's model files, coloured by vscode-textmate", repositoryModels);
  await check("the package's contributions", contributions);
  await check('the language server, started where there is one', languageServer);
  for (const failure of failures) console.error(`FAILED ${failure}`);
  process.exit(failures.length ? 1 : 0);
})();
