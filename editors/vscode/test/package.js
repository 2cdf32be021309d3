'use strict';
// The extension's package, made as from a fresh clone: a copy of the
// extension's folder as git has it (no node_modules, no dist) beside the
// project's LICENSE, with the npm packages of package-lock.json, packed by
// vsce. It must build without a warning, and hold:
// - exactly the files of vsix-contents.txt (beside this file);
// - the project's licence, byte for byte;
// - a manifest with the Apache-2.0 licence, a repository and an icon that is
//   a PNG, and the licence and the icon as the package's assets;
// - one bundled extension that requires nothing but VS Code's module and
//   Node's own, and loads with VS Code's module alone stood in for.
// usage: node test/package.js OUT_DIR (the package is left there)
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const Module = require('module');
const yauzl = require('yauzl');

const extensionDir = path.resolve(__dirname, '..');
const repository = path.resolve(extensionDir, '../..');
const modules = path.dirname(path.dirname(require.resolve('yauzl')));
const packageJson = JSON.parse(fs.readFileSync(path.join(extensionDir, 'package.json'), 'utf8'));
const outDir = path.resolve(process.argv[2] || '.');
const vsix = path.join(outDir, `${packageJson.name}-${packageJson.version}.vsix`);

// A copy of the folder as a clone has it, with its relative link to LICENSE.
function freshCopy() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'mc-package-'));
  const copy = path.join(top, 'editors', 'vscode');
  fs.copyFileSync(path.join(repository, 'LICENSE'), path.join(top, 'LICENSE'));
  fs.cpSync(extensionDir, copy, {
    recursive: true,
    verbatimSymlinks: true,
    filter: (source) => !['node_modules', 'dist'].includes(path.basename(source)) &&
      !source.endsWith('.vsix'),
  });
  fs.symlinkSync(modules, path.join(copy, 'node_modules'));
  return { top, copy };
}

// The entries of a zip file, each read whole.
function entriesOf(file) {
  return new Promise((resolve, reject) => {
    yauzl.open(file, { lazyEntries: true }, (error, zip) => {
      if (error) return reject(error);
      const entries = new Map();
      zip.on('entry', (entry) => {
        zip.openReadStream(entry, (streamError, stream) => {
          if (streamError) return reject(streamError);
          const chunks = [];
          stream.on('data', (chunk) => chunks.push(chunk));
          stream.on('end', () => {
            entries.set(entry.fileName, Buffer.concat(chunks));
            zip.readEntry();
          });
        });
      });
      zip.on('end', () => resolve(entries));
      zip.on('error', reject);
      zip.readEntry();
    });
  });
}

// Loads the bundle with only the module 'vscode' stood in for.
function loadBundle(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mc-bundle-'));
  const file = path.join(dir, 'extension.js');
  fs.writeFileSync(file, text);
  const resolve = Module._resolveFilename;
  Module._resolveFilename = function (request, ...rest) {
    return request === 'vscode' ? request : resolve.call(this, request, ...rest);
  };
  require.cache.vscode = { id: 'vscode', filename: 'vscode', loaded: true, exports: {} };
  try {
    return require(file);
  } finally {
    Module._resolveFilename = resolve;
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

(async () => {
  const { top, copy } = freshCopy();
  try {
    fs.mkdirSync(outDir, { recursive: true });
    fs.rmSync(vsix, { force: true });
    const vsce = path.join(modules, '@vscode', 'vsce', 'vsce');
    const run = childProcess.spawnSync(process.execPath, [vsce, 'package', '--out', vsix],
      { cwd: copy, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    const said = `${run.stdout}${run.stderr}`;
    assert.strictEqual(run.status, 0, `vsce package:\n${said}`);
    assert.ok(!/WARNING/.test(said), `vsce package warned:\n${said}`);

    const entries = await entriesOf(vsix);
    const names = [...entries.keys()].sort().join('\n') + '\n';
    const expected = fs.readFileSync(path.join(__dirname, 'vsix-contents.txt'), 'utf8');
    if (names !== expected) {
      const listed = path.join(top, 'vsix-contents.txt');
      fs.writeFileSync(listed, names);
      const diff = childProcess.spawnSync('diff', ['-u', path.join(__dirname, 'vsix-contents.txt'),
        listed], { encoding: 'utf8' });
      assert.fail(`the package's files are not those of vsix-contents.txt:\n${diff.stdout}`);
    }
    assert.ok(entries.get('extension/LICENSE.txt').equals(
      fs.readFileSync(path.join(repository, 'LICENSE'))), "the package's licence is not LICENSE");
    const manifest = JSON.parse(entries.get('extension/package.json').toString('utf8'));
    assert.strictEqual(manifest.license, 'Apache-2.0');
    assert.strictEqual(manifest.private, undefined);
    assert.ok(manifest.repository && manifest.repository.url, 'a repository');
    const icon = entries.get(`extension/${manifest.icon}`);
    assert.ok(icon && icon.subarray(0, 8).equals(Buffer.from('\x89PNG\r\n\x1a\n', 'latin1')),
      'the icon is a PNG');
    const vsixManifest = entries.get('extension.vsixmanifest').toString('utf8');
    assert.ok(vsixManifest.includes('<License>extension/LICENSE.txt</License>'), 'the licence asset');
    assert.ok(vsixManifest.includes(`<Icon>extension/${manifest.icon}</Icon>`), 'the icon asset');

    const bundle = entries.get(`extension/${path.normalize(manifest.main)}`);
    assert.ok(bundle, `the extension's main file, ${manifest.main}`);
    const required = [...new Set([...bundle.toString('utf8').matchAll(/\brequire\("([^"]+)"\)/g)]
      .map((match) => match[1]))];
    const foreign = required.filter((name) => name !== 'vscode' &&
      !Module.builtinModules.includes(name.replace(/^node:/, '')));
    assert.deepStrictEqual(foreign, [], 'the bundle requires packages that it should hold');
    const extension = loadBundle(bundle);
    for (const name of ['activate', 'deactivate', 'serverProgram']) {
      assert.strictEqual(typeof extension[name], 'function', `the bundle's ${name}`);
    }
    console.log(`ok: ${vsix}: ${entries.size} files, ` +
      'the licence, the manifest and the bundle as they should be');
  } catch (error) {
    console.error(`FAILED ${error.stack || error}`);
    process.exitCode = 1;
  } finally {
    fs.rmSync(top, { recursive: true, force: true });
  }
})();
