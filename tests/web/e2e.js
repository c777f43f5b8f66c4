// The browser end-to-end run: the built page in Debian's chromium (headless),
// driven through the real pointer: load, PLAY, pull level 1's pin, the
// level-complete popup, next, level 2; then a fresh browser on the same
// profile must show the progress kept. Screenshots of each step go to OUT.
//
//   node e2e.js BUILD_DIR [OUT_DIR]     (NODE_PATH must reach playwright-core)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');
const { decodePng } = require('./png.js');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'e2e'));
const browserPath = process.env.DROVIX_CHROMIUM || '/usr/bin/chromium';
// Wider than 9:16, so the letterbox shows at the sides.
const viewport = { width: 720, height: 960 };
const figures = {};
let step = 0;
let shotPrefix = '';  // other runs that borrow these steps name their pictures apart

function log(msg) { console.log(`e2e: ${msg}`); }
function fail(msg) { throw new Error(msg); }

async function launch(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: browserPath,
    headless: true,
    viewport,
    hasTouch: true,
    // WebGL through SwiftShader; without it SDL falls back to its software renderer.
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A browser without WebAssembly gets a readable message instead of a blank page.
async function withoutWebAssembly(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-e2e-nowasm-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    // As in a browser that lacks it or has it switched off by policy.
    await page.addInitScript(() => { delete window.WebAssembly; });
    await page.goto(url);
    await waitFor(page, 'the no-WebAssembly message', () => !!window.drovixError, null, 10000);
    const text = await page.locator('#error').innerText();
    if (!(await page.locator('#error').isVisible()) || !/WebAssembly/.test(text)) fail(`no readable message: "${text}"`);
    await shot(page, 'no-webassembly');
  } finally {
    await context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function shot(page, name) {
  const file = path.join(outDir, `${shotPrefix}${String(++step).padStart(2, '0')}-${name}.png`);
  const png = await page.screenshot({ path: file });
  log(`screenshot ${path.basename(file)}`);
  return decodePng(png);
}

async function waitFor(page, what, fn, arg, timeoutMs = 20000) {
  try {
    const handle = await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 50 });
    return handle.jsonValue();
  } catch (e) {
    const error = await page.evaluate(() => window.drovixError || null).catch(() => null);
    fail(`timed out waiting for ${what}${error ? ` (page: ${error})` : ''}`);
  }
}

const uiRect = (page, name) => page.evaluate((n) => window.drovix.uiRect(n), name);
const uiText = (page, name) => page.evaluate((n) => window.drovix.uiText(n), name);
const center = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

async function click(page, p) {
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(60);
  await page.mouse.up();
}

async function load(page, url) {
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  await page.goto(url);
  // The game is ready when PLAY takes presses. A later visit opens with an
  // advert over the launch screen: the player closes it once its control shows.
  let advertAtLaunch = false;
  const deadline = Date.now() + 30000;
  while (!(await page.evaluate(() => window.drovixReady === true))) {
    if (Date.now() > deadline) {
      console.log(consoleLines.join('\n'));
      const error = await page.evaluate(() => window.drovixError || null).catch(() => null);
      fail(`timed out waiting for the ready signal${error ? ` (page: ${error})` : ''}`);
    }
    // The hooks answer once the game draws.
    const close = await page.evaluate(() => (window.drovixFirstFrameAt ? window.drovix.uiRect('AdCloseBtn') : null));
    if (close) {
      if (!advertAtLaunch) await shot(page, 'launch-advert');
      advertAtLaunch = true;
      await click(page, center(close));
    }
    await page.waitForTimeout(100);
  }
  return {
    readyMs: await page.evaluate(() => window.drovixReadyAt),
    firstFrameMs: await page.evaluate(() => window.drovixFirstFrameAt),
    advertAtLaunch,
    consoleLines,
  };
}

function isGreen([r, g, b]) { return g > r + 40 && g > b + 40; }
function sameColour(a, b) { return a[0] === b[0] && a[1] === b[1] && a[2] === b[2]; }
function differs(a, b) { return Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 60; }

async function playToLevelTwo(page) {
  let pic = await shot(page, 'home');
  const play = await uiRect(page, 'PlayBtn');
  if (!play) fail('no PLAY button on the home screen');
  // What the player sees: the green button where the hook says, in the middle of
  // the 9:16 area, with bars beside it that continue the background.
  if (!isGreen(pic.at(play.x + play.w * 0.1, play.y + play.h / 2))) fail('the PLAY button is not drawn where it is reported');
  if (Math.abs(center(play).x - viewport.width / 2) > 2) fail('the game area is not in the middle of the page');
  const bar = (viewport.width - Math.round(viewport.height * 9 / 16)) / 2;
  const barColour = pic.at(2, 2);
  for (const x of [2, bar - 3, viewport.width - bar + 2, viewport.width - 3])
    for (let y = 2; y < viewport.height; y += 20)
      if (!sameColour(pic.at(x, y), barColour))
        fail(`no flat letterbox bar beside the game area (x ${x}, y ${y})`);
  await click(page, center(play));

  // Sound goes through SDL to Web Audio: its context runs once the player has clicked.
  await waitFor(page, 'a running audio context',
    () => !!(Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'), null, 5000);

  // Level 1 is playable once its pin handle is on screen.
  await waitFor(page, 'level 1', () => window.drovix.uiText('LevelTxt') === 'LEVEL 1' && window.drovix.pinHandles().length > 0);
  await page.waitForTimeout(400);
  page.evaluate(() => window.drovix.stats());
  const before = await shot(page, 'level-1');
  // Level 1 has one pin; pulling it wins.
  const handles = await page.evaluate(() => window.drovix.pinHandles());
  if (handles.length !== 1) fail(`level 1 should have one pin, it has ${handles.length}`);
  await click(page, handles[0].at);

  const popup = await waitFor(page, 'the level-complete popup', () => window.drovix.uiRect('LevelCompletePopUp'));
  await page.waitForTimeout(600);  // its opening animation
  figures.levelWork = await page.evaluate(() => window.drovix.stats());
  pic = await shot(page, 'level-complete');
  const next = await uiRect(page, 'NextBtn');
  if (!next) fail('the level-complete popup has no next button');
  const spot = center(next);
  if (!differs(pic.at(spot.x, spot.y), before.at(spot.x, spot.y))) fail('the popup is not drawn over the level');

  // NEXT takes presses 1.5 s after the popup opens; an interstitial advert may
  // come first, closed by its own control once that shows. Press until level 2 shows.
  const deadline = Date.now() + 15000;
  let advertSeen = false;
  while ((await uiText(page, 'LevelTxt')) !== 'LEVEL 2') {
    if (Date.now() > deadline) {
      await shot(page, 'no-level-2');
      fail(`level 2 did not start after pressing next (level text ${await uiText(page, 'LevelTxt')}, stats ${JSON.stringify(await page.evaluate(() => window.drovix.stats()))})`);
    }
    const close = await uiRect(page, 'AdCloseBtn');
    if (close) {
      if (!advertSeen) {
        advertSeen = true;
        pic = await shot(page, 'advert');
        // The light close button (beside its glyph) stands out of the advert around it.
        const y = close.y + close.h / 2;
        if (!differs(pic.at(close.x + close.w * 0.15, y), pic.at(close.x - 8, y)))
          fail('the advert\'s close control is not drawn where it is reported');
      }
      await click(page, center(close));
    } else if (!(await uiRect(page, 'AdFullScreen'))) {
      const r = await uiRect(page, 'NextBtn');
      if (r) await click(page, center(r));
    }
    await page.waitForTimeout(300);
  }
  figures.advertBeforeLevel2 = advertSeen;
  log(advertSeen ? 'an interstitial advert came before level 2 and was closed' : 'no advert before level 2');
  await waitFor(page, 'level 2 playable', () => window.drovix.pinHandles().length > 0);
  await page.waitForTimeout(400);
  await shot(page, 'level-2');
  await waitFor(page, 'the store copied to IndexedDB', () => window.drovix.synced());
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  for (const f of fs.readdirSync(outDir)) if (f.endsWith('.png')) fs.unlinkSync(path.join(outDir, f));
  const server = await serve(buildDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/drovix.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'drovix-e2e-'));
  log(`serving ${buildDir} at ${url}; profile ${profile}`);
  let context = null;
  try {
    await withoutWebAssembly(url);
    context = await launch(profile);
    let page = context.pages()[0] || (await context.newPage());
    const first = await load(page, url);
    figures.firstPlayableMs = Math.round(first.readyMs);
    figures.firstFrameMs = Math.round(first.firstFrameMs);
    log(`first frame after ${figures.firstFrameMs} ms, first playable frame (PLAY on the home screen) after ${figures.firstPlayableMs} ms`);
    await playToLevelTwo(page);
    await context.close();

    // A new browser on the same profile: the progress must still be there.
    context = await launch(profile);
    page = context.pages()[0] || (await context.newPage());
    const second = await load(page, url);
    figures.warmFirstPlayableMs = Math.round(second.readyMs);
    figures.advertAtReload = second.advertAtLaunch;
    await shot(page, 'reload-home');
    const stats = await page.evaluate(() => window.drovix.stats());
    if (stats.level !== 2) fail(`after the reload the saved level is ${stats.level}, not 2`);
    // PLAY by touch this time.
    const play = await uiRect(page, 'PlayBtn');
    await page.touchscreen.tap(center(play).x, center(play).y);
    await waitFor(page, 'level 2 after the reload', () => window.drovix.uiText('LevelTxt') === 'LEVEL 2');
    await page.waitForTimeout(400);
    await shot(page, 'reload-level-2');

    // The browser's back is the game's back key: from the level to the home screen;
    // there the Escape key (the desktop's back key) asks whether to quit.
    await page.goBack();
    await waitFor(page, 'the home screen after the browser back', () => !!window.drovix.uiRect('PlayBtn'));
    await page.waitForTimeout(300);
    await shot(page, 'back-home');
    await page.keyboard.press('Escape');
    await waitFor(page, 'the quit question after Escape', () => !!window.drovix.uiRect('ExitPopUp'));
    await page.waitForTimeout(400);
    await shot(page, 'escape-quit-question');
    // YES: the page stops the game and says so; the progress stays saved.
    await click(page, center(await uiRect(page, 'YesBtn')));
    await waitFor(page, 'the closed message', () => window.drovixClosed === true);
    await waitFor(page, 'the store copied to IndexedDB', () => window.drovix.synced());
    await shot(page, 'closed');
    await context.close();
    context = null;
  } finally {
    // A failed run leaves the browser open: close it first, so the profile can go.
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  log(`passed; figures ${JSON.stringify(figures)}`);
}

module.exports = {
  launch, load, playToLevelTwo, shot, waitFor, click, center, uiRect, uiText,
  setShotPrefix: (p) => { shotPrefix = p; step = 0; },
};

if (require.main === module) {
  main().catch((e) => {
    console.error(`e2e: FAILED: ${e.message}`);
    process.exit(1);
  });
}
