// A phone player's walk: on a 390 × 844 page at device pixel ratio 3, a
// finger plays levels 1–12 and the two challenges between them from a fresh
// install, with nothing but taps at the centre of what is drawn: each pin's
// handle in the order of the level's hint steps, the buttons of every popup,
// the tip cards, the SKIP or ✕ of every advert. On level 3 it buys the hint and
// pulls the pin the hand shows. Every tap must reach the game on what it was
// aimed at. Then a 1280 × 720 page shows every screen and popup once.
// Screenshots of each level, popup and advert go to OUT (walk-*.png).
//
//   node walk.js BUILD_DIR [OUT_DIR]     (NODE_PATH must reach playwright-core)
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(buildDir, 'e2e'));
const browserPath = process.env.DROVIX_CHROMIUM || '/usr/bin/chromium';

const HOME = 1, LEVEL = 2;
const P = { none: 0, setting: 1, exit: 2, shop: 3, challenge: 4, complete: 5, giftBox: 6, failed: 7, challengeDone: 8,
  rate: 10, daily: 11 };
const BASIC_LEVELS = 12, CHALLENGES = 2, HINT_LEVEL = 3;
// Seen at 1280 × 720: every screen, and every popup over the screen it belongs to.
const LOOKS = [
  ['home', HOME, P.none], ['settings', HOME, P.setting], ['shop', HOME, P.shop], ['rate', HOME, P.rate],
  ['daily-reward', HOME, P.daily], ['exit', HOME, P.exit], ['level', LEVEL, P.none], ['level-complete', LEVEL, P.complete],
  ['gift-box', LEVEL, P.giftBox], ['failed', LEVEL, P.failed], ['challenge-complete', LEVEL, P.challengeDone],
];

let shots = 0;
let taps = 0;
function log(msg) { console.log(`walk: ${msg}`); }
function fail(msg) { throw new Error(msg); }
const center = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

async function shot(page, name) {
  const { width, height } = page.viewportSize();
  await page.screenshot({ path: path.join(outDir, `walk-${String(++shots).padStart(2, '0')}-${width}x${height}-${name}.png`) });
}

async function waitFor(page, what, fn, arg, timeoutMs = 20000) {
  try {
    return await (await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 50 })).jsonValue();
  } catch (e) {
    await shot(page, 'timed-out');
    fail(`timed out waiting for ${what}`);
  }
}

const buttons = (page) => page.evaluate(() => window.drovix.buttons());
const where = (page) => page.evaluate(() => ({
  ...window.drovix.show(-1, 0),
  advert: !!(window.drovix.uiRect('AdFullScreen') || window.drovix.uiRect('AdLoader')),
  title: window.drovix.uiText('LevelTxt'),
  challenge: !!window.drovix.uiRect('BonusTitleTxt'),
}));

// A finger tap at the centre of `rect`; the game must take the press within a
// pixel of it, on a node whose path names `name`.
async function tapAt(page, what, rect, name) {
  const at = center(rect);
  const before = await page.evaluate(() => window.drovix.lastPress().serial);
  await page.touchscreen.tap(at.x, at.y);
  const press = await waitFor(page, `the press on ${what}`,
    (n) => { const p = window.drovix.lastPress(); return p.serial > n ? p : null; }, before, 5000);
  ++taps;
  if (Math.abs(press.x - at.x) > 1 || Math.abs(press.y - at.y) > 1)
    fail(`${what}: the tap at (${at.x.toFixed(1)}, ${at.y.toFixed(1)}) reached the game at (${press.x.toFixed(1)}, ${press.y.toFixed(1)})`);
  if (!press.path.split('/').includes(name)) {
    await shot(page, 'missed');
    fail(`${what}: the tap at (${at.x.toFixed(1)}, ${at.y.toFixed(1)}) hit ${press.path || 'nothing'}`);
  }
}

// The buttons once they stay put (a popup grows in): the same rectangles twice, 120 ms apart.
async function settled(page) {
  let last = JSON.stringify(await buttons(page));
  for (let i = 0; i < 60; ++i) {
    await page.waitForTimeout(120);
    const now = JSON.stringify(await buttons(page));
    if (now === last) return JSON.parse(now);
    last = now;
  }
  fail('the buttons never came to rest');
}

// Taps the named button once it is offered and at rest.
async function press(page, what, name, timeoutMs = 10000) {
  await waitFor(page, `${what} ${name}`, (n) => window.drovix.buttons().some((b) => b.name === n), name, timeoutMs);
  const b = (await settled(page)).find((x) => x.name === name);
  if (!b) fail(`${what}: ${name} went away`);
  await tapAt(page, `${what} ${name}`, b.rect, name);
}

// Closes a full-screen advert (waiting for one that loads): SKIP while it runs, the ✕ once it shows.
let adverts = 0;
async function dismissAdvert(page, what) {
  const deadline = Date.now() + 20000;
  let seen = false;
  while ((await where(page)).advert) {
    if (Date.now() > deadline) {
      await shot(page, 'advert-stuck');
      fail(`${what}: the advert could not be closed by touch`);
    }
    const offered = await buttons(page);
    const control = offered.find((b) => b.name === 'AdCloseBtn') || offered.find((b) => b.name === 'AdSkipBtn');
    if (control) {
      if (!seen) await shot(page, `advert-${control.name}`);
      seen = true;
      await tapAt(page, `${what} advert ${control.name}`, control.rect, control.name);
    }
    await page.waitForTimeout(250);
  }
  if (seen) ++adverts;
}

// Pulls the level's next hint step by its handle; with `hint`, buys the hint
// first and pulls the pin its hand shows. False when no step is left.
async function pullNext(page, what, hint) {
  const { steps } = await page.evaluate(() => window.drovix.hint());
  if (!steps.length) return false;
  let pin = steps[0];
  if (hint) {
    await press(page, what, 'HintBtn');
    await dismissAdvert(page, `${what} hint`);
    const { hand: shown } = await waitFor(page, 'the hint hand', () => {
      const h = window.drovix.hint().hand;
      return h === null ? null : { hand: h };
    }, null, 15000);
    await page.waitForTimeout(600);
    await shot(page, `${what}-hint`);
    if (shown !== pin) fail(`${what}: the hint hand shows pin ${shown}, the next step is ${pin}`);
    pin = shown;
  }
  const handle = (await page.evaluate(() => window.drovix.pinHandles())).find((h) => h.id === pin);
  if (!handle) fail(`${what}: pin ${pin} has no handle on the page`);
  await tapAt(page, `${what} pin ${pin}`, handle.at, handle.name);
  await waitFor(page, `pin ${pin} pulled`, (id) => !window.drovix.hint().steps.includes(id), pin, 5000);
  await page.waitForTimeout(900);  // the pin slides out and the balls move on
  return true;
}

async function playPhone(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  context.on('page', (opened) => { if (opened !== page) opened.close().catch(() => {}); });  // store links open tabs
  await page.goto(url);
  await waitFor(page, 'the ready signal', () => window.drovixReady === true, null, 40000);
  let basicWon = 0, challengesWon = 0, lastPopup = -1, hintBought = false, pulls = 0;
  // A level's tip cards open a frame after it is built, one after another:
  // a fresh level (or one whose tip was just tapped) is looked at again first.
  let fresh = true;
  const seen = new Set();
  const deadline = Date.now() + 10 * 60 * 1000;
  while (basicWon < BASIC_LEVELS || challengesWon < CHALLENGES) {
    if (Date.now() > deadline) fail(`the walk ran out of time (${basicWon} levels, ${challengesWon} challenges)`);
    const now = await where(page);
    if (now.advert) {
      await dismissAdvert(page, `after ${basicWon} levels`);
      continue;
    }
    const name = now.challenge ? `challenge-${challengesWon + 1}` : `level-${basicWon + 1}`;
    if (now.popup !== lastPopup && now.popup !== P.none) log(`${name}: popup ${now.popup}`);
    lastPopup = now.popup;
    const once = async (key) => { if (!seen.has(key)) { seen.add(key); await page.waitForTimeout(500); await shot(page, key); } };
    switch (now.popup) {
      case P.none:
        if (now.screen === HOME) {
          await once('home');
          await press(page, 'home', 'PlayBtn');
          fresh = true;
        } else if (now.screen === LEVEL && now.levelReady) {
          if (fresh) {
            fresh = false;
            await page.waitForTimeout(700);
            break;
          }
          const offered = await buttons(page);
          const tip = offered.find((b) => b.name === 'TipCard');
          if (tip) {
            await once(`${name}-tip`);
            await tapAt(page, `${name} tip`, tip.rect, 'TipCard');
            fresh = true;
            break;
          }
          await once(name);
          const hint = !now.challenge && basicWon + 1 === HINT_LEVEL && !hintBought;
          if (await pullNext(page, name, hint)) ++pulls;
          if (hint) hintBought = true;
          if (!(await page.evaluate(() => window.drovix.hint().steps.length)))
            await waitFor(page, `${name}'s outcome`, () => window.drovix.show(-1, 0).popup !== 0 ||
              !!window.drovix.uiRect('AdFullScreen'), null, 15000);
        } else {
          await page.waitForTimeout(200);
        }
        break;
      case P.complete:
      case P.giftBox:
      case P.challengeDone:
        await once(`${name}-won`);
        await press(page, `${name} won`, 'NextBtn');
        if (now.popup === P.challengeDone) ++challengesWon; else ++basicWon;
        fresh = true;
        log(`${name} won (${pulls} pulls so far)`);
        await waitFor(page, 'the popup gone', (p) => window.drovix.show(-1, 0).popup !== p ||
          !!window.drovix.uiRect('AdFullScreen'), now.popup, 15000);
        break;
      case P.failed:
        await shot(page, `${name}-failed`);
        fail(`${name} was lost playing its hint steps`);
        break;
      case P.daily:
        await once('daily-reward');
        await press(page, 'daily reward', 'ClaimBtn');
        await page.waitForTimeout(1500);
        break;
      case P.rate:
        await once(`${name}-rate`);
        await press(page, 'rate', (await buttons(page)).some((b) => b.name === 'CloseBtn') ? 'CloseBtn' : 'RateNowBtn');
        break;
      case P.challenge:
        await once(`${name}-announced`);
        await page.waitForTimeout(300);
        break;
      default: {
        await shot(page, `popup-${now.popup}`);
        const close = (await buttons(page)).find((b) => ['CloseBtn', 'NoBtn'].includes(b.name));
        if (!close) fail(`${name}: popup ${now.popup} offers no way on`);
        await tapAt(page, `${name} popup ${now.popup}`, close.rect, close.name);
      }
    }
  }
  if (!hintBought) fail('no hint was bought');
  log(`phone: ${basicWon} levels and ${challengesWon} challenges by ${pulls} pulls, ${adverts} adverts closed`);
  await context.close();
}

// Every screen and popup on a landscape desktop page, for a look.
async function lookDesktop(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  context.on('page', (opened) => { if (opened !== page) opened.close().catch(() => {}); });
  await page.goto(url);
  await waitFor(page, 'the ready signal', () => window.drovixReady === true, null, 40000);
  await page.waitForTimeout(1500);
  for (const [name, screen, popup] of LOOKS) {
    await page.evaluate(([s]) => window.drovix.show(s, 0), [screen]);
    if (screen === LEVEL) await waitFor(page, 'a level', () => window.drovix.show(-1, 0).levelReady);
    if (popup) await page.evaluate(([p]) => window.drovix.show(-1, p), [popup]);
    await page.waitForTimeout(2500);  // popped in, its buttons unlocked
    await shot(page, `desktop-${name}`);
  }
  await context.close();
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  for (const f of fs.readdirSync(outDir)) if (f.startsWith('walk-') && f.endsWith('.png')) fs.unlinkSync(path.join(outDir, f));
  const server = await serve(buildDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/drovix.html`;
  const browser = await chromium.launch({
    executablePath: browserPath, headless: true,
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  const t0 = Date.now();
  try {
    await Promise.all([playPhone(browser, url), process.env.DROVIX_WALK_LOOK === '0' ? null : lookDesktop(browser, url)]);
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
  log(`passed: ${taps} taps in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
}

main().catch((e) => {
  console.error(`walk: FAILED: ${e.message}`);
  process.exit(1);
});
