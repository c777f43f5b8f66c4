// Makes a built page installable and playable offline: copies the manifest
// and icons beside it, stamps drovix.html with the build's id, and writes
// drovix-sw.js with that id and the SHA-256 of every file the game needs.
// The id hashes the files themselves, so any change is a new build.
//   node make-offline.js BUILD_DIR [SOURCE_DIR]   (SOURCE_DIR: app/web)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const sourceDir = path.resolve(process.argv[3] || __dirname);
const COPIED = ['drovix.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'];
const FILES = ['drovix.html', 'drovix-page.js', 'drovix.js', 'drovix.wasm', 'drovix.data', 'drovix.webmanifest',
  'icon-192.png', 'icon-512.png'];
const STAMP = /\s*<meta name="drovix-build" content="[^"]*">/;

const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('base64url');

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(bytes))) return;
  fs.writeFileSync(file, bytes);
}

for (const rel of COPIED) writeIfChanged(path.join(buildDir, path.basename(rel)), fs.readFileSync(path.join(sourceDir, rel)));

const htmlFile = path.join(buildDir, 'drovix.html');
const html = fs.readFileSync(htmlFile, 'utf8').replace(STAMP, '');
const hashes = {};
for (const name of FILES) hashes[name] = name === 'drovix.html' ? hashOf(html) : hashOf(fs.readFileSync(path.join(buildDir, name)));
const id = hashOf(FILES.map((n) => `${n}:${hashes[n]}`).join('\n')).slice(0, 16);
if (!/<meta charset="utf-8">/.test(html)) throw new Error('drovix.html has no <meta charset="utf-8"> to stamp after');
const stamped = html.replace('<meta charset="utf-8">', `<meta charset="utf-8">\n<meta name="drovix-build" content="${id}">`);
writeIfChanged(htmlFile, stamped);
hashes['drovix.html'] = hashOf(stamped);
const worker = `self.DROVIX_BUILD = ${JSON.stringify({ id, files: hashes })};\n` +
  fs.readFileSync(path.join(sourceDir, 'drovix-sw.js'), 'utf8');
writeIfChanged(path.join(buildDir, 'drovix-sw.js'), worker);
console.log(`make-offline: build ${id}`);
