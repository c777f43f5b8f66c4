// A static file server for the built page, on 127.0.0.1 only: brotli or gzip
// as the browser accepts them, strong ETags and Last-Modified, 304 to a
// request whose validator still matches. Everything is revalidated on each
// use (no-cache): the service worker keeps the game for offline play, and
// the file names carry no version for a browser cache to key on.
// node serve.js DIR [PORT]   (PORT 0 or absent: any free port; the address is printed)
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json; charset=utf-8', '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};
// PNGs are compressed already.
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.txt']);

// The encoding to send for an Accept-Encoding header: br, gzip or identity.
// A coding listed with q=0 is refused.
function pickEncoding(accept) {
  const offered = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    offered.set(name, q ? Number(q[1]) : 1);
  }
  const ok = (c) => (offered.has(c) ? offered.get(c) > 0 : offered.has('*') && offered.get('*') > 0);
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return 'identity';
}

// Whether an If-None-Match header names etag (or is "*").
function etagMatches(header, etag) {
  if (!header) return false;
  if (header.trim() === '*') return true;
  // Weak comparison, as for GET: W/"x" matches "x".
  const bare = (t) => t.trim().replace(/^W\//, '');
  return header.split(',').some((t) => bare(t) === bare(etag));
}

// Bodies and validators of a file, made once per (size, mtime) and kept.
class FileCache {
  constructor() { this.entries = new Map(); }

  get(file, st) {
    const stamp = `${st.size}:${st.mtimeMs}`;
    let e = this.entries.get(file);
    if (!e || e.stamp !== stamp) {
      const body = fs.readFileSync(file);
      const hash = crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22);
      e = { stamp, body, hash, mtime: new Date(Math.floor(st.mtimeMs / 1000) * 1000), encoded: {} };
      this.entries.set(file, e);
    }
    return e;
  }

  // A promise of the body in that encoding; compressed once, on zlib's
  // threads, so one large file does not hold up the others' answers.
  body(e, encoding) {
    if (encoding === 'identity') return Promise.resolve(e.body);
    if (!e.encoded[encoding]) {
      e.encoded[encoding] = new Promise((resolve, reject) => {
        const done = (err, out) => (err ? reject(err) : resolve(out));
        if (encoding === 'br') {
          zlib.brotliCompress(e.body, {
            params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: e.body.length },
          }, done);
        } else {
          zlib.gzip(e.body, { level: 9 }, done);
        }
      });
    }
    return e.encoded[encoding];
  }

  // Starts compressing every file of the folder that will be asked for compressed.
  warm(root) {
    for (const name of fs.readdirSync(root)) {
      const file = path.join(root, name);
      if (!COMPRESSIBLE.has(path.extname(file))) continue;
      try {
        const e = this.get(file, fs.statSync(file));
        for (const enc of ['br', 'gzip']) this.body(e, enc).catch(() => {});
      } catch { /* not a readable file: answered when asked */ }
    }
  }
}

// options.onResponse({ path, status, bytes }): told of every response (tests count what moved).
function serve(dir, port, options = {}) {
  const root = path.resolve(dir);
  const cache = new FileCache();
  const server = http.createServer((req, res) => {
    let sent = 0;
    if (options.onResponse) res.on('finish', () => options.onResponse({ path: req.url, status: res.statusCode, bytes: sent }));
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel === '/') rel = '/drovix.html';
    const file = path.resolve(root, '.' + rel);
    // Nothing outside the build folder.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      let entry;
      try {
        entry = cache.get(file, st);
      } catch {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const ext = path.extname(file);
      const encoding = COMPRESSIBLE.has(ext) ? pickEncoding(req.headers['accept-encoding']) : 'identity';
      // Each encoding is its own representation, with its own tag.
      const etag = `"${entry.hash}${encoding === 'identity' ? '' : '-' + encoding}"`;
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': entry.mtime.toUTCString(),
        'X-Content-Type-Options': 'nosniff',
      };
      if (COMPRESSIBLE.has(ext)) headers.Vary = 'Accept-Encoding';
      const inm = req.headers['if-none-match'];
      const ims = Date.parse(req.headers['if-modified-since'] || '');
      // If-None-Match wins over If-Modified-Since when both are sent.
      const fresh = inm ? etagMatches(inm, etag) : !Number.isNaN(ims) && entry.mtime.getTime() <= ims;
      if (fresh) {
        res.writeHead(304, headers).end();
        return;
      }
      cache.body(entry, encoding).then((body) => {
        if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
        headers['Content-Length'] = body.length;
        res.writeHead(200, headers);
        if (req.method !== 'HEAD') sent = body.length;
        res.end(req.method === 'HEAD' ? undefined : body);
      }, () => res.writeHead(500).end());
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port || 0, '127.0.0.1', () => {
      cache.warm(root);
      resolve(server);
    });
  });
}

module.exports = { serve, pickEncoding, etagMatches };

if (require.main === module) {
  const dir = process.argv[2] || '.';
  serve(dir, Number(process.argv[3] || 0)).then((server) => {
    const { port } = server.address();
    console.log(`Drovix is served at http://127.0.0.1:${port}/drovix.html (Ctrl+C stops it)`);
  }, (err) => {
    console.error(`serve: ${err.message}`);
    process.exit(1);
  });
}
