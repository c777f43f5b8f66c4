// The page as an installed app, in Debian's chromium (headless): the install
// criteria (manifest linked and valid, icons, a service worker controlling
// the page, no installability errors from Chromium itself), a second visit
// that moves next to nothing, the page reloaded with the network off that
// starts and keeps the progress, and a new build served that replaces the
// cached one. It works on a copy of the page's files, since it makes the
// "new build" by changing one and stamping the copy again.
//
//   node app.js BUILD_DIR [OUT_DIR]     (NODE_PATH must reach playwright-core)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./serve.js');
const { decodePng } = require('./png.js');
const e2e = require('./e2e.js');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'e2e'));
const makeOffline = path.join(__dirname, '..', '..', 'app', 'web', 'make-offline.js');
const PAGE_FILES = ['drovix.html', 'drovix-page.js', 'drovix.js', 'drovix.wasm', 'drovix.data', 'drovix.webmanifest',
  'icon-192.png', 'icon-512.png', 'drovix-sw.js'];
const figures = {};

function log(msg) { console.log(`app: ${msg}`); }
function fail(msg) { throw new Error(msg); }

// Responses the server sent while fn ran: count and body bytes.
async function traffic(counter, fn) {
  const before = { ...counter };
  const result = await fn();
  return { result, requests: counter.requests - before.requests, bytes: counter.bytes - before.bytes };
}

// Waits across navigations (the page reloads itself into a new build).
async function poll(page, what, fn, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      const v = await page.evaluate(fn);
      if (v) return v;
    } catch { /* navigating */ }
    if (Date.now() > deadline) fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

async function checkInstallable(page, url) {
  const cdp = await page.context().newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  if (!manifest.url || !manifest.url.endsWith('/drovix.webmanifest')) fail(`no manifest linked (${manifest.url})`);
  if (manifest.errors && manifest.errors.length) fail(`manifest errors: ${JSON.stringify(manifest.errors)}`);
  const parsed = JSON.parse(manifest.data);
  for (const key of ['name', 'short_name', 'start_url', 'display', 'icons'])
    if (!parsed[key]) fail(`the manifest has no ${key}`);
  // Chromium's own verdict, after the worker controls the page.
  let errors = [];
  for (let i = 0; i < 20; i++) {
    ({ installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors'));
    if (!errors.length) break;
    await page.waitForTimeout(500);
  }
  if (errors.length) fail(`installability errors: ${JSON.stringify(errors)}`);
  // Every icon the manifest names is served, a PNG of its stated size; a maskable one among them.
  const base = new URL(manifest.url);
  const sizes = new Set();
  for (const icon of parsed.icons) {
    const res = await page.request.get(new URL(icon.src, base).href);
    if (res.status() !== 200 || res.headers()['content-type'] !== 'image/png') fail(`icon ${icon.src}: ${res.status()}`);
    const png = decodePng(await res.body());
    if (`${png.width}x${png.height}` !== icon.sizes) fail(`icon ${icon.src} is ${png.width}x${png.height}, not ${icon.sizes}`);
    sizes.add(`${icon.sizes} ${icon.purpose}`);
  }
  for (const want of ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable'])
    if (!sizes.has(want)) fail(`no ${want} icon`);
  await cdp.detach();
  log(`installable: manifest ${url.replace(/drovix.html$/, '')}drovix.webmanifest, icons ${[...sizes].join(', ')}`);
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  e2e.setShotPrefix('app-');
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-app-site-'));
  for (const f of PAGE_FILES) fs.copyFileSync(path.join(buildDir, f), path.join(site, f));
  const counter = { requests: 0, bytes: 0 };
  const server = await serve(site, 0, { onResponse: (r) => { counter.requests++; counter.bytes += r.bytes; } });
  const url = `http://127.0.0.1:${server.address().port}/drovix.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-app-'));
  let context = null;
  try {
    // First visit: everything comes over the network, once.
    context = await e2e.launch(profile);
    let page = context.pages()[0] || (await context.newPage());
    const first = await traffic(counter, async () => {
      await e2e.load(page, url);
      await poll(page, 'the service worker controlling the page', () => !!navigator.serviceWorker.controller);
      // The worker's install has fetched its own copy by the time it controls the page.
      return page.evaluate(() => window.drovixBuild);
    });
    const build = first.result;
    if (!build) fail('the page carries no build id');
    figures.firstVisit = { requests: first.requests, bytes: first.bytes };
    log(`first visit: ${first.requests} responses, ${(first.bytes / 1e6).toFixed(2)} MB (build ${build})`);
    await checkInstallable(page, url);
    const cached = await page.evaluate(() => caches.keys());
    if (cached.join() !== `drovix-${build}`) fail(`caches ${cached.join()}, not drovix-${build}`);
    await e2e.shot(page, 'installed-home');
    // Win level 1, so a later start must show level 2.
    await e2e.playToLevelTwo(page);
    await context.close();

    // Second visit, online: the worker answers; the server only revalidates the worker.
    context = await e2e.launch(profile);
    page = context.pages()[0] || (await context.newPage());
    const second = await traffic(counter, async () => {
      await e2e.load(page, url);
      await page.waitForTimeout(1500);  // the worker's update check
    });
    figures.secondVisit = { requests: second.requests, bytes: second.bytes };
    log(`second visit: ${second.requests} responses, ${second.bytes} bytes`);
    if (second.bytes > 64 * 1024) fail(`the second visit moved ${second.bytes} bytes`);

    // Offline: reload with the network cut; the game starts and the progress is there.
    await context.setOffline(true);
    const offline = await traffic(counter, async () => {
      await page.reload();
      await e2e.load(page, url).catch((e) => fail(`offline start: ${e.message}`));
    });
    if (offline.requests !== 0) fail(`${offline.requests} requests reached the server while offline`);
    const stats = await page.evaluate(() => window.drovix.stats());
    if (stats.level !== 2) fail(`offline, the saved level is ${stats.level}, not 2`);
    await e2e.shot(page, 'offline-home');
    const play = await e2e.uiRect(page, 'PlayBtn');
    await e2e.click(page, e2e.center(play));
    await e2e.waitFor(page, 'level 2 offline', () => window.drovix.uiText('LevelTxt') === 'LEVEL 2' &&
      window.drovix.pinHandles().length > 0);
    await page.waitForTimeout(400);
    await e2e.shot(page, 'offline-level-2');
    log('offline: the page started from the worker, level 2 (level 1 won before) is played');
    await page.evaluate(() => window.drovix.show(1, 0));  // home, where an update may take over
    await context.setOffline(false);

    // A new build served: one file changes, the copy is stamped again.
    fs.appendFileSync(path.join(site, 'drovix.js'), `\n// rebuilt ${Date.now()}\n`);
    const stamp = execFileSync('node', [makeOffline, site, path.dirname(makeOffline)], { encoding: 'utf8' });
    const next = /build (\S+)/.exec(stamp)[1];
    if (next === build) fail('the changed file did not change the build id');
    await page.reload();
    await poll(page, `build ${next} running`, () => window.drovixBuild, 90000).then(async () => {
      await poll(page, `build ${next} running`, new Function(`return window.drovixBuild === '${next}'`), 90000);
    });
    // A later visit may open with an advert over the launch screen: closed as a player would.
    const readyBy = Date.now() + 60000;
    while (!(await page.evaluate(() => window.drovixReady === true).catch(() => false))) {
      if (Date.now() > readyBy) fail('the new build never became ready');
      const close = await page.evaluate(() => (window.drovixFirstFrameAt ? window.drovix.uiRect('AdCloseBtn') : null)).catch(() => null);
      if (close) await e2e.click(page, e2e.center(close));
      await page.waitForTimeout(200);
    }
    const after = await page.evaluate(async () => ({
      caches: await caches.keys(),
      script: (await (await fetch('drovix.js')).text()).slice(-40),
      level: window.drovix.stats().level,
      controller: !!navigator.serviceWorker.controller,
    }));
    if (after.caches.join() !== `drovix-${next}`) fail(`after the update the caches are ${after.caches.join()}`);
    if (!after.script.includes('rebuilt')) fail('the new build\'s script is not the one the worker serves');
    if (!after.controller) fail('no worker controls the updated page');
    if (after.level !== 2) fail(`after the update the saved level is ${after.level}`);
    await e2e.shot(page, 'updated-home');
    figures.update = { from: build, to: next };
    log(`update: build ${build} replaced by ${next}; one cache left; progress kept`);
    await context.close();
    context = null;
  } finally {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(site, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(outDir, 'app-figures.json'), JSON.stringify(figures, null, 2) + '\n');
  log(`passed; figures ${JSON.stringify(figures)}`);
}

main().catch((e) => {
  console.error(`app: FAILED: ${e.message}`);
  process.exit(1);
});
