// The page's server, over real sockets: encodings, validators, types, and
// nothing outside the folder it serves. No browser needed.
//   node serve-test.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve, pickEncoding, etagMatches } = require('./serve.js');

function get(port, file, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: file, method, headers }, (res) => {
      const parts = [];
      res.on('data', (c) => parts.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function decode(res) {
  const enc = res.headers['content-encoding'];
  if (enc === 'br') return zlib.brotliDecompressSync(res.body);
  if (enc === 'gzip') return zlib.gunzipSync(res.body);
  return res.body;
}

async function main() {
  const failures = [];
  const check = (name, fn) => {
    try { fn(); } catch (e) { failures.push(`${name}: ${e.message}`); }
  };

  for (const [accept, want] of [
    ['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'], ['', 'identity'],
    ['identity', 'identity'], ['*', 'br'], ['gzip;q=0', 'identity'], ['BR', 'br'],
  ]) check(`pickEncoding("${accept}")`, () => assert.strictEqual(pickEncoding(accept), want));
  for (const [header, tag, want] of [
    ['"a"', '"a"', true], ['"b", "a"', '"a"', true], ['W/"a"', '"a"', true], ['"b"', '"a"', false], ['*', '"a"', true],
  ]) check(`etagMatches(${header}, ${tag})`, () => assert.strictEqual(etagMatches(header, tag), want));

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-serve-'));
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-serve-outside-'));
  const big = Buffer.from('var x = 1;\n'.repeat(5000));
  fs.writeFileSync(path.join(dir, 'drovix.html'), '<!doctype html><title>x</title>');
  fs.writeFileSync(path.join(dir, 'drovix.js'), big);
  fs.writeFileSync(path.join(dir, 'drovix.wasm'), Buffer.alloc(4096, 7));
  fs.writeFileSync(path.join(dir, 'drovix.webmanifest'), '{"name":"x"}');
  fs.writeFileSync(path.join(dir, 'icon.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]));
  fs.writeFileSync(path.join(outside, 'secret.txt'), 'no');
  const server = await serve(dir, 0);
  const port = server.address().port;
  try {
    for (const [file, type, compressed] of [
      ['/drovix.js', 'text/javascript; charset=utf-8', true],
      ['/drovix.wasm', 'application/wasm', true],
      ['/drovix.webmanifest', 'application/manifest+json; charset=utf-8', true],
      ['/icon.png', 'image/png', false],
      ['/', 'text/html; charset=utf-8', true],
    ]) {
      const raw = fs.readFileSync(path.join(dir, file === '/' ? 'drovix.html' : file));
      for (const accept of ['br, gzip', 'gzip', '']) {
        const res = await get(port, file, { 'Accept-Encoding': accept });
        const name = `${file} with "${accept}"`;
        check(name, () => {
          assert.strictEqual(res.status, 200);
          assert.strictEqual(res.headers['content-type'], type);
          const want = compressed ? pickEncoding(accept) : 'identity';
          assert.strictEqual(res.headers['content-encoding'] || 'identity', want);
          assert.ok(decode(res).equals(raw), 'the body decodes to the file');
          assert.strictEqual(Number(res.headers['content-length']), res.body.length);
          assert.ok(res.headers.etag, 'an ETag');
          assert.ok(res.headers['last-modified'], 'a Last-Modified');
          // Revalidation: the same tag is not sent again; another is.
          return res;
        });
        const again = await get(port, file, { 'Accept-Encoding': accept, 'If-None-Match': res.headers.etag });
        check(`${name}, revalidated`, () => {
          assert.strictEqual(again.status, 304);
          assert.strictEqual(again.body.length, 0);
          assert.strictEqual(again.headers.etag, res.headers.etag);
        });
        const stale = await get(port, file, { 'Accept-Encoding': accept, 'If-None-Match': '"not-it"' });
        check(`${name}, another tag`, () => assert.strictEqual(stale.status, 200));
        const since = await get(port, file, { 'Accept-Encoding': accept, 'If-Modified-Since': res.headers['last-modified'] });
        check(`${name}, not modified since`, () => assert.strictEqual(since.status, 304));
      }
    }
    // The big script shrinks; brotli and gzip bodies carry different tags.
    const br = await get(port, '/drovix.js', { 'Accept-Encoding': 'br' });
    const gz = await get(port, '/drovix.js', { 'Accept-Encoding': 'gzip' });
    check('compression pays', () => assert.ok(br.body.length < big.length / 10 && gz.body.length < big.length / 10));
    check('one tag per encoding', () => assert.notStrictEqual(br.headers.etag, gz.headers.etag));
    // A changed file gets a new tag, so the old one is answered in full.
    fs.writeFileSync(path.join(dir, 'drovix.js'), Buffer.concat([big, Buffer.from('// rebuilt\n')]));
    const changed = await get(port, '/drovix.js', { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag });
    check('a changed file', () => {
      assert.strictEqual(changed.status, 200);
      assert.notStrictEqual(changed.headers.etag, br.headers.etag);
    });
    const head = await get(port, '/drovix.js', { 'Accept-Encoding': 'br' }, 'HEAD');
    check('HEAD', () => { assert.strictEqual(head.status, 200); assert.strictEqual(head.body.length, 0); });
    const rel = path.relative(dir, path.join(outside, 'secret.txt'));
    for (const [file, status] of [
      // The URL parser folds a plain ".." away; an encoded one reaches the check.
      ['/missing.js', 404], [`/${rel}`, 404], [`/${encodeURIComponent(rel)}`, 403], ['/%E0%A4%A', 400],
    ]) {
      const res = await get(port, file);
      check(`${file}`, () => assert.strictEqual(res.status, status));
    }
    const post = await get(port, '/drovix.js', {}, 'POST');
    check('POST', () => assert.strictEqual(post.status, 405));
    check('loopback only', () => assert.strictEqual(server.address().address, '127.0.0.1'));
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(outside, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error(`serve-test: ${failures.length} FAILED\n  ${failures.join('\n  ')}`);
    process.exit(1);
  }
  console.log('serve-test: passed');
}

main().catch((e) => {
  console.error(`serve-test: FAILED: ${e.stack}`);
  process.exit(1);
});
