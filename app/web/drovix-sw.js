// The offline copy of one build. make-offline.js puts the build's id and
// every file's SHA-256 in front of this file, so each build is a new worker.
// Install fetches the files into this build's own cache and checks each
// against its hash: a server caught halfway through a deploy fails the
// install (tried again on the next visit) rather than caching two builds'
// files together. The first worker takes the page at once; a later one
// waits until the page says it has loaded everything of its own build.
'use strict';
const BUILD = self.DROVIX_BUILD;
const PREFIX = 'drovix-';
const CACHE = PREFIX + BUILD.id;
const scope = new URL(self.registration.scope);
const urlOf = (name) => new URL(name, scope).href;

async function sha256(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  let s = '';
  for (const b of bytes) s += String.fromCharCode(b);
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, hash] of Object.entries(BUILD.files)) {
      const url = urlOf(name);
      if (await cache.match(url)) continue;  // verified by an install that failed later on
      const res = await fetch(url, { cache: 'no-cache' });
      if (!res.ok) throw new Error(`${name}: HTTP ${res.status}`);
      if ((await sha256(await res.clone().arrayBuffer())) !== hash) throw new Error(`${name} is not of build ${BUILD.id}`);
      await cache.put(url, res);
    }
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'drovix-activate') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && req.mode === 'navigate') name = 'drovix.html';
  if (!Object.prototype.hasOwnProperty.call(BUILD.files, name)) return;
  // Only this build's cache: never a file of another build.
  event.respondWith((async () => {
    const hit = await (await caches.open(CACHE)).match(urlOf(name));
    return hit || fetch(req);
  })());
});
