// The frames a player meets when a level starts, on a phone page (390 × 844,
// device pixel ratio 3) in Debian's chromium (headless). From the home screen
// a finger presses PLAY; the level is built behind its cover and shown; the
// game work of every frame from the press until a second after the level is
// playable is read from the page (the worst of them is the figure). Each
// start plays another shipped level: its file takes the place of the saved
// level's file in the page's in-memory assets for that start, so the shapes,
// sizes and colours differ from one start to the next, as they do in play.
// A benchmark figure for CI's log and level-starts.json: it asserts nothing.
//
//   node level-starts.js BUILD_DIR [OUT_DIR] [STARTS]   (NODE_PATH must reach playwright-core)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'e2e'));
const starts = Math.max(1, Number(process.argv[4] || 12));

function log(msg) { console.log(`level-starts: ${msg}`); }

async function until(page, what, fn, arg, timeoutMs = 30000) {
  try {
    await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 50 });
  } catch {
    throw new Error(`timed out waiting for ${what}`);
  }
}

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(buildDir, 0);
  const browser = await chromium.launch({
    executablePath: process.env.DROVIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-gpu', '--enable-unsafe-swiftshader'],
  });
  const each = [];
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/drovix.html`);
    // Home with nothing over it: adverts closed, the daily reward claimed.
    const deadline = Date.now() + 60000;
    for (;;) {
      if (Date.now() > deadline) throw new Error('the home screen never came free');
      const state = await page.evaluate(() => {
        if (!window.drovixFirstFrameAt) return null;
        const where = window.drovix.show(-1, 0);
        const close = window.drovix.uiRect('AdCloseBtn');
        return { where, close, ready: window.drovixReady === true };
      });
      if (state && state.close) {
        await page.touchscreen.tap(state.close.x + state.close.w / 2, state.close.y + state.close.h / 2);
      } else if (state && state.ready && state.where.screen === 1) {
        if (state.where.popup === 0) {
          await page.waitForTimeout(1500);  // the daily reward opens a second after home when due
          if ((await page.evaluate(() => window.drovix.show(-1, 0))).popup === 0) break;
        }
        await page.evaluate(() => window.drovix.show(1, 0));  // closes what opened over home
      }
      await page.waitForTimeout(200);
    }
    const saved = await page.evaluate(() => window.drovix.stats().level);
    for (let i = 0; i < starts; i++) {
      const level = 2 + ((i * 37) % 480);  // spread over the shipped set
      await page.evaluate(({ from, to }) => {
        FS.writeFile(`/assets/Level_Data/GeneratedLevel_${to}.json`, FS.readFile(`/assets/Level_Data/GeneratedLevel_${from}.json`));
      }, { from: level, to: saved });
      const play = await page.evaluate(() => window.drovix.uiRect('PlayBtn'));
      await page.evaluate(() => window.drovix.stats() && window.drovix.frames());  // the figures start here
      await page.touchscreen.tap(play.x + play.w / 2, play.y + play.h / 2);
      await until(page, `level ${level} playable`, () => window.drovix.show(-1, 0).levelReady && window.drovix.pinHandles().length > 0);
      await page.waitForTimeout(1000);
      const s = await page.evaluate(() => window.drovix.stats());
      if (process.env.DROVIX_FRAMES) log(JSON.stringify(await page.evaluate(() => window.drovix.frames())));
      each.push({ level, worstMs: s.worstWorkMs, meanMs: s.meanWorkMs, frames: s.frames, uploads: s.uploads, worstFrame: s.worst });
      log(`level ${level}: worst frame ${s.worstWorkMs.toFixed(1)} ms of ${s.frames} (mean ${s.meanWorkMs.toFixed(2)} ms), ${s.uploads} textures made; ` +
        `the worst: drawing ${s.worst.drawMs.toFixed(1)} ms, physics ${s.worst.physicsMs.toFixed(1)} ms, ${s.worst.uploads} textures`);
      await page.evaluate(() => window.drovix.show(1, 0));
      await page.waitForTimeout(400);
    }
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
  const worst = each.map((e) => e.worstMs);
  const result = {
    page: '390x844 @3', starts: each.length,
    worstFrameMs: { median: Number(median(worst).toFixed(2)), max: Math.max(...worst), min: Math.min(...worst) },
    over16_7ms: worst.filter((w) => w > 16.7).length,
    each,
  };
  fs.writeFileSync(path.join(outDir, 'level-starts.json'), JSON.stringify(result, null, 2) + '\n');
  log(`worst frame at a level start: median ${result.worstFrameMs.median} ms, max ${result.worstFrameMs.max} ms ` +
      `(${result.over16_7ms} of ${each.length} starts over 16.7 ms)`);
}

main().catch((e) => {
  console.error(`level-starts: FAILED: ${e.message}`);
  process.exit(1);
});
