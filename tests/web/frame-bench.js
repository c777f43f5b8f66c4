// Game work per frame in the browser on a busy level (40 border points, 8 pins,
// 30 balls, the shape of bench/game/LevelPlayBench.cpp): the level replaces
// level 1 in the page's in-memory asset folder for this visit, PLAY starts it,
// every pin is pulled through the pointer and the work of the frames while
// the balls fall is read from the page. A benchmark: it prints, it asserts nothing.
//
// Each run is a fresh browser on a fresh profile; with several runs the
// medians of the figures are printed last (the machine is shared: one run
// says little).
//
//   node frame-bench.js BUILD_DIR [RUNS]   (NODE_PATH must reach playwright-core)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const P = (x, y) => ({ x, y, z: 0 });
function busyLevel() {
  const border = [
    { Points: [P(-7.5, 10), P(-7.5, -11)] }, { Points: [P(7.5, 10), P(7.5, -11)] },
    { Points: [P(-7.5, 3), P(-2, -1)] }, { Points: [P(7.5, 3), P(2, -1)] },
  ];
  for (let i = 0; i < 16; i++) border.push({ Points: [P(-6 + 0.8 * i, 9.5), P(-5.6 + 0.8 * i, 9.5)] });
  const sticks = [];
  for (let i = 0; i < 8; i++) sticks.push({ Points: [P(-6.5, 7 - i * 0.9), P(6.8, 7 - i * 0.9)], Id: i + 1 });
  const balls = [];
  for (let i = 0; i < 30; i++) {
    balls.push({ Position: P(-4.5 + (i % 10), 7.6), Radius: 0.4, Color: { r: 1, g: 0.3, b: 0.3, a: 1 }, Enabled: true });
  }
  return { Border: border, Sticks: sticks, Balls: balls, Basket: { x: 0, y: -8.5 }, Finish: { Position: P(0, -8.5) } };
}

async function runOnce(server) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.DROVIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport: { width: 540, height: 960 },
    args: ['--disable-gpu', '--enable-unsafe-swiftshader'],
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(`http://127.0.0.1:${server.address().port}/drovix.html`);
    await page.waitForFunction(() => window.drovixReady === true, null, { timeout: 30000 });
    await page.evaluate((text) => FS.writeFile('/assets/Level_Data/GeneratedLevel_1.json', text),
      JSON.stringify(busyLevel()));
    const play = await page.evaluate(() => window.drovix.uiRect('PlayBtn'));
    await page.mouse.click(play.x + play.w / 2, play.y + play.h / 2);
    await page.waitForFunction(() => window.drovix.pinHandles().length === 8, null, { timeout: 30000 });
    await page.waitForTimeout(500);
    const idle = await page.evaluate(() => window.drovix.stats());
    const handles = await page.evaluate(() => window.drovix.pinHandles());
    for (const h of handles) {
      await page.mouse.click(h.at.x, h.at.y);
      await page.waitForTimeout(100);
    }
    await page.waitForTimeout(2500);
    const falling = await page.evaluate(() => window.drovix.stats());
    return { beforePulls: idle, whileFalling: falling };
  } finally {
    await context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const mid = Math.floor(v.length / 2);
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// The median of every numeric figure of each phase across the runs.
function medians(runs) {
  const out = {};
  for (const phase of Object.keys(runs[0])) {
    out[phase] = {};
    for (const [name, value] of Object.entries(runs[0][phase])) {
      if (typeof value === 'number') out[phase][name] = Number(median(runs.map((r) => r[phase][name])).toFixed(3));
    }
  }
  return out;
}

async function main() {
  const buildDir = path.resolve(process.argv[2] || 'build/web');
  const count = Math.max(1, Number(process.argv[3] || 1));
  const server = await serve(buildDir, 0);
  try {
    const runs = [];
    for (let i = 0; i < count; i++) {
      runs.push(await runOnce(server));
      console.log(JSON.stringify(runs[runs.length - 1]));
    }
    const result = { level: '30 balls, 8 pins, 40 border points', runs: runs.length, median: medians(runs), each: runs };
    if (count > 1) console.log(`median of ${count} runs: ${JSON.stringify(result.median)}`);
    fs.writeFileSync(path.join(buildDir, 'frame-bench.json'), JSON.stringify(result, null, 2) + '\n');
  } finally {
    server.close();
  }
}

main().catch((e) => {
  console.error(`frame-bench: ${e.message}`);
  process.exit(1);
});
