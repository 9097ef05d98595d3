// The browser build played in headless Chromium on a phone-sized page: it draws, a finger
// steers, the page's visibility reaches the game, and progress survives a reload.
//   VINTREL_WEB_SITE=build-web/site node --test tests/web/browser/
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  colourSpread, decodePng, launch, openGame, phone, serve, status, touchscreen, waitForStatus,
} from './support.mjs';

const site = process.env.VINTREL_WEB_SITE || 'build-web/site';
let server, browser;

before(async () => {
  server = await serve(site);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('the page draws the level, and a finger starts the run and steers the runner', async () => {
  const context = await phone(browser);
  const page = await openGame(context, server.url + '?scene=1');
  const first = await status(page);
  // 390 x 844 points at two pixels a point.
  assert.deepEqual(first.canvas, [780, 1688]);
  assert.equal(first.state, 'waiting');

  const shot = colourSpread(decodePng(await page.locator('#canvas').screenshot()));
  assert.ok(shot.colours > 50 && shot.topShare < 0.8, `the canvas looks blank: ${JSON.stringify(shot)}`);

  const finger = await touchscreen(page);
  await finger.tap(195, 600);
  const running = await waitForStatus(page, (s) => s.state === 'running', 'the run to start');
  assert.equal(await page.evaluate(() => Module.vintrelAudioState()), 'running',
    'the first touch lets the sound play');

  await finger.drag(195, 600, 330, 600);
  const right = await waitForStatus(page, (s) => Math.abs(s.runner[0] - running.runner[0]) > 1,
    'the runner to move sideways');
  await finger.drag(330, 600, 60, 600);
  const left = await waitForStatus(page,
    (s) => Math.sign(s.runner[0] - right.runner[0]) === -Math.sign(right.runner[0] - running.runner[0]) &&
      Math.abs(s.runner[0] - right.runner[0]) > 1,
    'the runner to move back the other way');
  assert.ok(left.runner[2] > running.runner[2], 'the runner moves forward while it runs');

  // The page going to the background is the app going to the background.
  const writes = await page.evaluate(() => Module.vintrelData.writes);
  await setHidden(page, true);
  assert.equal((await status(page)).hidden, true);
  await page.waitForFunction((n) => Module.vintrelData.writes > n && !Module.vintrelData.busy, writes);
  await setHidden(page, false);
  assert.equal((await status(page)).hidden, false);

  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the autopilot completes level 1, and after a reload the game goes on at level 2', async () => {
  // A small screen at one pixel a point keeps the software renderer quick for the whole run,
  // and four fixed steps of the game for every frame drawn end it four times sooner.
  const context = await phone(browser, 1, 195, 422);
  let page = await openGame(context, server.url + '?scene=1&autopilot&steps=4');
  assert.equal((await status(page)).levelNumber, 1);
  const done = await waitForStatus(page, (s) => s.state === 'completed' || s.state === 'failed',
    'the end of the run', 480000);
  assert.equal(done.state, 'completed');
  assert.ok(done.currency > 0, 'the run price was banked');
  assert.equal(done.levelNumber, 2);
  // Saved in the page's storage before the reload.
  await page.waitForFunction(() => Module.vintrelData.writes > 0 && !Module.vintrelData.busy);

  await page.goto(server.url);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.vintrelStatus);
  const next = await waitForStatus(page, (s) => s.texts.includes('Level 2'),
    '"Level 2" on screen after the reload');
  assert.equal(next.currency, done.currency);
  assert.deepEqual(page.errors, []);
  await context.close();
});
