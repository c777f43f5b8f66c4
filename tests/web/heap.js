// The page's memory over a long session: the game's autoplayer plays 100
// basic levels (challenges, popups and adverts on the way) in Debian's
// chromium (headless), drawn on a small page, several game frames per
// animation frame. The wasm memory and the bytes malloc holds are printed at
// the start, every 25 levels and at the end. Past the first levels (caches
// filling, the first of each popup) they must stay flat: malloc's bytes in
// use may not grow by more than MAX_GROWTH from level 10 to the end, and the
// wasm memory may grow at most once past level 10. The wasm memory never
// shrinks and grows in steps of a fifth of itself, so it is the high-water
// mark of malloc's peaks inside frames (a popup's textures made while the
// last ones are held): one step late in a run is a peak met late, a leak
// takes step after step. Memory is not time: this bound is a fair check.
//
//   node heap.js BUILD_DIR [OUT_DIR] [LEVELS]   (NODE_PATH must reach playwright-core)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'e2e'));
const levels = Math.max(20, Number(process.argv[4] || 100));
const BASELINE_LEVEL = 10;
// The page grows the wasm memory by a fifth each time (emscripten's default).
const MAX_HEAP_RATIO = 1.25;
const MAX_GROWTH = 2 * 1024 * 1024;
const MB = (b) => (b / 1048576).toFixed(2);
// DROVIX_HEAP_PAGE=phone: a 390 x 844 page at device pixel ratio 3 (bigger textures, slower frames).
const PAGE = process.env.DROVIX_HEAP_PAGE === 'phone'
  ? { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
  : { viewport: { width: 270, height: 480 } };

function log(msg) { console.log(`heap: ${msg}`); }

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(buildDir, 0);
  const browser = await chromium.launch({
    executablePath: process.env.DROVIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--enable-unsafe-swiftshader'],
  });
  const samples = [];
  let failed = null;
  try {
    const page = await (await browser.newContext(PAGE)).newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/drovix.html`);
    await page.waitForFunction(() => !!window.drovixFirstFrameAt, null, { timeout: 60000 });
    const sample = async (label) => {
      const s = await page.evaluate(() => window.drovix.stats());
      const st = await page.evaluate(() => window.drovix.autoplayState());
      const row = { label, basicWon: st ? st.basicWon : 0, heapBytes: s.heapBytes, mallocBytes: s.mallocBytes };
      samples.push(row);
      log(`${label}: wasm memory ${MB(row.heapBytes)} MB, malloc in use ${MB(row.mallocBytes)} MB`);
      return row;
    };
    await sample('start');
    await page.evaluate((n) => window.drovix.autoplay(n, 16), levels);
    const marks = new Set([BASELINE_LEVEL, 25, 50, 75]);
    let last = 0, lastChange = Date.now();
    for (;;) {
      const st = await page.evaluate(() => window.drovix.autoplayState());
      if (st.basicWon !== last) { last = st.basicWon; lastChange = Date.now(); }
      for (const m of [...marks]) {
        if (st.basicWon >= m) {
          marks.delete(m);
          await sample(`after ${m} levels`);
        }
      }
      if (!st.running) {
        if (!st.ok) failed = `the autoplayer stopped: ${st.stuck}`;
        break;
      }
      if (Date.now() - lastChange > 180000) {
        failed = `no level won for 3 minutes (at ${st.basicWon})`;
        break;
      }
      await page.waitForTimeout(500);
    }
    const end = await sample(`end (${last} levels)`);
    const base = samples.find((r) => r.label === `after ${BASELINE_LEVEL} levels`);
    if (!failed && !base) failed = 'the run ended before its baseline level';
    if (!failed) {
      const mallocGrowth = end.mallocBytes - base.mallocBytes;
      const heapRatio = end.heapBytes / base.heapBytes;
      log(`from level ${BASELINE_LEVEL} to the end: malloc in use ${mallocGrowth >= 0 ? '+' : ''}${MB(mallocGrowth)} MB ` +
          `(bound ${MB(MAX_GROWTH)} MB), wasm memory ${MB(base.heapBytes)} → ${MB(end.heapBytes)} MB ` +
          `(at most one growth step, ×${MAX_HEAP_RATIO})`);
      if (mallocGrowth > MAX_GROWTH) failed = `malloc's bytes in use grew by ${MB(mallocGrowth)} MB`;
      else if (heapRatio > MAX_HEAP_RATIO) failed = `the wasm memory grew more than once (×${heapRatio.toFixed(2)})`;
    }
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
  fs.writeFileSync(path.join(outDir, 'heap.json'), JSON.stringify({ levels, samples, failed }, null, 2) + '\n');
  if (failed) {
    console.error(`heap: FAILED: ${failed}`);
    process.exit(1);
  }
  log('passed');
}

main().catch((e) => {
  console.error(`heap: FAILED: ${e.message}`);
  process.exit(1);
});
