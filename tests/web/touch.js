// Touch on pages that are not 9:16: a phone (390 × 844 CSS pixels at device
// pixel ratio 3) and a landscape page (844 × 390). On each, a finger taps the
// centre of every button of the home screen, the popups, the level and the
// advert, and the game must say the press reached that button; the letterbox
// bars must show the colour of the area's edges (dimmed under a popup). The
// phone also plays level 1 into level 2 by touch. Screenshots go to OUT.
//
//   node touch.js BUILD_DIR [OUT_DIR]     (NODE_PATH must reach playwright-core)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');
const { decodePng } = require('./png.js');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'e2e'));
const browserPath = process.env.DROVIX_CHROMIUM || '/usr/bin/chromium';

const PAGES = [
  { name: 'phone', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, play: true },
  { name: 'landscape', viewport: { width: 844, height: 390 }, deviceScaleFactor: 1, isMobile: false, play: false },
];
// Screens and popups by the game's own numbers.
const HOME = 1, LEVEL = 2;
const P = { none: 0, setting: 1, exit: 2, shop: 3, complete: 5, giftBox: 6, failed: 7, challengeDone: 8, rate: 10, daily: 11 };
// What is shown, and the buttons it must offer. Every offered button is
// tapped: those not listed first, then the listed in order (the ones that
// leave the state last, so it is rebuilt as seldom as possible).
const STATES = [
  { name: 'home', screen: HOME, popup: P.none, buttons: ['SettingBtn', 'MoreGamesBtn', 'ShopBtn', 'PlayBtn'] },
  { name: 'settings', screen: HOME, popup: P.setting, buttons: ['RateBtn', 'ShareBtn', 'ContactBtn', 'PrivacyBtn', 'CloseBtn'] },
  { name: 'shop', screen: HOME, popup: P.shop, buttons: ['WatchAdBtn', 'CloseBtn'] },
  { name: 'rate', screen: HOME, popup: P.rate, buttons: ['RateNowBtn'] },
  { name: 'daily-reward', screen: HOME, popup: P.daily, buttons: ['ClaimBtn'] },
  { name: 'level', screen: LEVEL, popup: P.none, buttons: ['AddCoinsBtn', 'RetryBtn', 'HomeBtn'] },
  { name: 'level-complete', screen: LEVEL, popup: P.complete, buttons: ['NextBtn', 'HomeBtn'] },
  { name: 'gift-box', screen: LEVEL, popup: P.giftBox, buttons: ['UnboxBtn', 'NextBtn', 'HomeBtn'] },
  { name: 'failed', screen: LEVEL, popup: P.failed, buttons: ['FreeRewardBtn', 'RetryBtn', 'HomeBtn'] },
  { name: 'challenge-complete', screen: LEVEL, popup: P.challengeDone, buttons: ['NextBtn', 'HomeBtn'] },
  // Last: its YES stops the game.
  { name: 'exit', screen: HOME, popup: P.exit, buttons: ['NoBtn', 'YesBtn'] },
];

let step = 0;
let taps = 0;
const tappedOn = new Map();  // page → the buttons its taps landed on
const tapsOn = new Map();    // page → its taps so far
function log(msg) { console.log(`touch: ${msg}`); }
function fail(msg) { throw new Error(msg); }
const center = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

async function shot(page, name) {
  const { width, height } = page.viewportSize();
  const file = path.join(outDir, `touch-${String(++step).padStart(2, '0')}-${width}x${height}-${name}.png`);
  return decodePng(await page.screenshot({ path: file }));
}

async function waitFor(page, what, fn, arg, timeoutMs = 20000) {
  try {
    return await (await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 50 })).jsonValue();
  } catch (e) {
    fail(`timed out waiting for ${what}`);
  }
}

const buttons = (page) => page.evaluate(() => window.drovix.buttons());
const show = (page, screen, popup) => page.evaluate(([s, p]) => window.drovix.show(s, p), [screen, popup]);
const advertUp = (page) => page.evaluate(() => !!window.drovix.uiRect('AdFullScreen'));
// An advert on its way: the loading panel of a rewarded video, or the advert itself.
const advertComing = (page) => page.evaluate(() => !!(window.drovix.uiRect('AdFullScreen') || window.drovix.uiRect('AdLoader')));

// A finger tap at the centre of the button; the game must have taken the
// press there, on that button. A miss counts only when the page still shows
// the button where it was: an advert or a screen change that came between
// looking and tapping gets another try (at most two) on the state shown afresh.
async function tap(page, where, button, reopen = null) {
  for (let attempt = 0; ; ++attempt) {
    const at = center(button.rect);
    const before = await page.evaluate(() => window.drovix.lastPress().serial);
    await page.touchscreen.tap(at.x, at.y);
    const press = await waitFor(page, `the press on ${where} ${button.name}`,
      (n) => { const p = window.drovix.lastPress(); return p.serial > n ? p : null; }, before, 5000);
    ++taps;
    tapsOn.set(page, (tapsOn.get(page) || 0) + 1);
    const hit = press.path.split('/').includes(button.name);
    if (Math.abs(press.x - at.x) > 1 || Math.abs(press.y - at.y) > 1)
      fail(`${where}: the tap at (${at.x.toFixed(1)}, ${at.y.toFixed(1)}) reached the game at (${press.x.toFixed(1)}, ${press.y.toFixed(1)})`);
    if (hit) {
      tappedOn.get(page).add(button.name);
      return;
    }
    const still = (await buttons(page)).find((b) => b.name === button.name);
    const moved = !still || JSON.stringify(still.rect) !== JSON.stringify(button.rect);
    if (!moved || !reopen || attempt >= 2) {
      await shot(page, 'missed');
      fail(`${where}: the tap at the centre of ${button.name} (${at.x.toFixed(1)}, ${at.y.toFixed(1)}) hit ${press.path || 'nothing'}`);
    }
    log(`${where}: the page changed under the tap on ${button.name} (it hit ${press.path || 'nothing'}); again`);
    button = (await reopen()).find((b) => b.name === button.name);
  }
}

// Closes a full-screen advert by touch (waiting for one that is loading):
// SKIP while it runs, the ✕ once it shows.
async function dismissAdvert(page, where) {
  const deadline = Date.now() + 15000;
  while (await advertComing(page)) {
    if (Date.now() > deadline) {
      await shot(page, 'advert-stuck');
      fail(`${where}: the advert could not be closed by touch (${JSON.stringify(await buttons(page))})`);
    }
    const offered = await buttons(page);
    const control = offered.find((b) => b.name === 'AdCloseBtn') || offered.find((b) => b.name === 'AdSkipBtn');
    if (control && !tappedOn.get(page).has(control.name)) await shot(page, `advert-${control.name}`);
    if (control) await tap(page, `${where} advert`, control);
    await page.waitForTimeout(250);
  }
}

// Shows the state and waits until it offers all its buttons, at rest. An
// advert that comes up meanwhile (closing the shop shows a loaded one) is
// closed by touch and the state shown again.
async function open(page, state) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    await dismissAdvert(page, state.name);
    let now = await show(page, state.screen, P.none);
    if (state.screen === LEVEL)
      await waitFor(page, 'a level', () => window.drovix.show(-1, 0).levelReady && window.drovix.pinHandles().length > 0);
    if (state.popup !== P.none) now = await show(page, -1, state.popup);
    if (now.popup !== state.popup) fail(`${state.name}: the popup did not open (${JSON.stringify(now)})`);
    const ready = await page.waitForFunction((names) => {
      if (window.drovix.uiRect('AdFullScreen') || window.drovix.uiRect('AdLoader')) return 'advert';
      if (window.drovix.uiRect('NoClickPanel')) return null;
      const b = window.drovix.buttons();
      return names.every((n) => b.some((x) => x.name === n)) ? 'shown' : null;
    }, state.buttons, { timeout: 8000, polling: 50 }).then((h) => h.jsonValue()).catch(() => 'timeout');
    if (ready === 'timeout') fail(`timed out waiting for the buttons of ${state.name} (${JSON.stringify(await buttons(page))})`);
    if (ready === 'shown') {
      const offered = await settled(page);
      if (!(await advertComing(page))) return offered;
    }
  }
  fail(`${state.name}: adverts kept coming over it`);
}

const sameButtons = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The buttons once they stay put (a popup grows in over game time, which a
// slow page stretches): the same rectangles twice, 150 ms apart.
async function settled(page) {
  let last = JSON.stringify(await buttons(page));
  for (let i = 0; i < 40; ++i) {
    await page.waitForTimeout(120);
    const now = JSON.stringify(await buttons(page));
    if (now === last) return JSON.parse(now);
    last = now;
  }
  fail('the buttons never came to rest');
}

// The bars show the area's edge colour: compared with the area's own corner.
function checkBars(pic, page, where) {
  const { width, height } = page.viewportSize();
  const areaW = Math.min(width, Math.round(height * 9 / 16)), areaH = Math.round(areaW * 16 / 9);
  const ax = Math.round((width - areaW) / 2), ay = Math.round((height - areaH) / 2);
  const corner = pic.at(ax + 3, ay + 3);
  const bars = ax > 4 ? [[2, 2], [2, height - 3], [width - 3, height / 2]] : [[width / 2, 2], [2, height - 3]];
  for (const [x, y] of bars) {
    const c = pic.at(Math.round(x), Math.round(y));
    if (Math.abs(c[0] - corner[0]) + Math.abs(c[1] - corner[1]) + Math.abs(c[2] - corner[2]) > 9)
      fail(`${where}: the bar at (${x}, ${y}) is ${c.slice(0, 3)}, the area's edge ${corner.slice(0, 3)}`);
  }
}

// Level 1 into level 2 by touch, as a new player does.
async function playLevelOne(page) {
  const home = await open(page, STATES[0]);
  await tap(page, 'home', home.find((b) => b.name === 'PlayBtn'));
  await waitFor(page, 'level 1', () => window.drovix.uiText('LevelTxt') === 'LEVEL 1' && window.drovix.pinHandles().length > 0);
  await page.waitForTimeout(300);
  await shot(page, 'phone-level-1');
  const [pin] = await page.evaluate(() => window.drovix.pinHandles());
  await page.touchscreen.tap(pin.at.x, pin.at.y);
  await waitFor(page, 'the level-complete popup', () => window.drovix.show(-1, 0).popup === 5);
  await waitFor(page, 'NEXT',
    () => { const b = window.drovix.buttons(); return b.some((x) => x.name === 'NextBtn') ? b : null; }, null, 8000);
  await shot(page, 'phone-level-complete');
  await tap(page, 'level-complete', (await settled(page)).find((b) => b.name === 'NextBtn'));
  const deadline = Date.now() + 15000;
  while ((await page.evaluate(() => window.drovix.uiText('LevelTxt'))) !== 'LEVEL 2') {
    if (Date.now() > deadline) fail('level 2 did not start after NEXT');
    if (await advertUp(page)) {
      await shot(page, 'phone-advert');
      await dismissAdvert(page, 'after NEXT');
    }
    await page.waitForTimeout(200);
  }
  await page.waitForTimeout(300);
  await shot(page, 'phone-level-2');
}

async function walk(browser, url, setup) {
  const context = await browser.newContext({
    viewport: setup.viewport, deviceScaleFactor: setup.deviceScaleFactor, isMobile: setup.isMobile, hasTouch: true,
  });
  try {
    // Links the buttons open (store page, privacy page) come as new tabs: closed, so the game's page stays in front.
    const page = await context.newPage();
    tappedOn.set(page, new Set());
    const tapped = tappedOn.get(page);
    context.on('page', (opened) => { if (opened !== page) opened.close().catch(() => {}); });
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(url);
    try {
      await waitFor(page, 'the ready signal', () => window.drovixReady === true, null, 40000);
    } catch (e) {
      console.log(lines.join('\n'));
      throw e;
    }
    await page.waitForTimeout(1500);  // the daily reward opens 1 s after the home screen
    await dismissAdvert(page, 'start');
    if (setup.play) {
      const t0 = Date.now();
      await playLevelOne(page);
      log(`${setup.name}: level 1 into level 2 by touch (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    }
    for (const state of STATES) {
      const t0 = Date.now(), n0 = tapsOn.get(page) || 0;
      const offered = await open(page, state);
      const pic = await shot(page, `${setup.name}-${state.name}`);
      checkBars(pic, page, `${setup.name} ${state.name}`);
      const order = offered.map((b) => b.name).sort((a, b) => state.buttons.indexOf(a) - state.buttons.indexOf(b));
      for (const [i, name] of order.entries()) {
        if (state.name === 'exit' && name === 'YesBtn') continue;
        // Shown afresh when the tap before moved on.
        let now = i === 0 ? offered : await settled(page);
        if (!sameButtons(now, offered) || (await advertComing(page))) now = await open(page, state);
        await tap(page, `${setup.name} ${state.name}`, now.find((b) => b.name === name), () => open(page, state));
      }
      log(`${setup.name} ${state.name}: ${(tapsOn.get(page) || 0) - n0} taps landed (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    }
    // The advert's ✕: the interstitials after the level-end buttons were
    // closed by it; when none came, the shop's advert is watched to its end.
    if (!tapped.has('AdCloseBtn')) {
      const shop = await open(page, STATES.find((s) => s.name === 'shop'));
      await tap(page, `${setup.name} shop`, shop.find((b) => b.name === 'WatchAdBtn'));
      const close = await waitFor(page, 'the advert\'s close control',
        () => window.drovix.buttons().find((b) => b.name === 'AdCloseBtn') || null, null, 15000);
      await shot(page, `${setup.name}-advert`);
      await tap(page, `${setup.name} advert`, close);
      await waitFor(page, 'the advert gone', () => !window.drovix.uiRect('AdFullScreen'), null, 5000);
    }
    for (const name of ['AdCloseBtn', 'AdSkipBtn'])
      if (!tapped.has(name)) fail(`${setup.name}: no tap reached the advert's ${name}`);
    // YES on the quit question stops the game.
    const exit = await open(page, STATES[STATES.length - 1]);
    await tap(page, `${setup.name} exit`, exit.find((b) => b.name === 'YesBtn'));
    await waitFor(page, 'the closed message', () => window.drovixClosed === true, null, 5000);
  } finally {
    await context.close().catch(() => {});
  }
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  for (const f of fs.readdirSync(outDir)) if (f.startsWith('touch-') && f.endsWith('.png')) fs.unlinkSync(path.join(outDir, f));
  const server = await serve(buildDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/drovix.html`;
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  const t0 = Date.now();
  try {
    // Side by side: the phone page waits mostly on the browser drawing its large canvas.
    await Promise.all(PAGES.map(async (setup) => {
      await walk(browser, url, setup);
      log(`${setup.name} ${setup.viewport.width}x${setup.viewport.height}@${setup.deviceScaleFactor}: every tap landed`);
    }));
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
  log(`passed: ${taps} taps in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
}

main().catch((e) => {
  console.error(`touch: FAILED: ${e.message}`);
  process.exit(1);
});
