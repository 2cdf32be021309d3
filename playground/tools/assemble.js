// Files of the playground's folder made at build time:
//   node assemble.js examples OUT NAME=MODEL...  the examples the page offers
//   node assemble.js embed WASM OUT              the engine's bytes as a script,
//     for a page opened from a file: URL, where it may fetch nothing
'use strict';
const fs = require('fs');
const path = require('path');

const [command, out, ...rest] = process.argv.slice(2);
let text;
if (command === 'examples') {
  const examples = rest.map((argument) => {
    const [name, model] = argument.split('=');
    return { name, files: [[path.basename(model), fs.readFileSync(model, 'utf8')]] };
  });
  text = '// Made by tools/assemble.js from the examples of the repository.\n' +
         'window.MODEGEN_EXAMPLES = ' + JSON.stringify(examples, null, 1) + ';\n';
} else if (command === 'embed') {
  text = '// Made by tools/assemble.js: modegen-engine.wasm in base64.\n' +
         'window.MODEGEN_ENGINE_WASM = "' + fs.readFileSync(out).toString('base64') + '";\n';
} else {
  console.error('usage: assemble.js examples OUT NAME=MODEL... | embed WASM OUT');
  process.exit(2);
}
fs.writeFileSync(command === 'embed' ? rest[0] : out, text);
