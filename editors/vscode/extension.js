'use strict';
// The colouring comes from the grammar. Here: mcgen's language server,
// started for model files where it is installed (mcgen-lsp on PATH, or the
// program that the machine's setting mc.languageServer.path names).
const fs = require('fs');
const path = require('path');

let client;

// The file of an executable program of that name on PATH, if there is one.
function onPath(program, searchPath) {
  for (const dir of (searchPath || '').split(path.delimiter)) {
    if (!dir) continue;
    const candidate = path.join(dir, program);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      if (fs.statSync(candidate).isFile()) return candidate;
    } catch (error) {
      // Not there, or not a program: the next folder.
    }
  }
  return undefined;
}

// The server's program, or undefined when there is none to start.
function serverProgram(configuration, searchPath) {
  const configured = configuration.get('path', '');
  return configured || onPath('mcgen-lsp', searchPath);
}

async function activate(context) {
  const vscode = require('vscode');
  const configuration = vscode.workspace.getConfiguration('mc.languageServer');
  if (!configuration.get('enabled', true)) return;
  const command = serverProgram(configuration, process.env.PATH);
  if (!command) return;
  const { LanguageClient } = require('vscode-languageclient/node');
  const server = { command, args: configuration.get('arguments', []) };
  client = new LanguageClient('mc', 'mcgen-lsp', server, {
    documentSelector: [{ scheme: 'file', language: 'mc' }],
  });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  await client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate, serverProgram };
