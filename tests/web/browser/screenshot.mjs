// Takes the docs' picture of the browser build: the first level on a 390 x 844 phone screen.
//   node tests/web/browser/screenshot.mjs SITE OUT.png
import { launch, openGame, phone, serve, touchscreen, waitForStatus } from './support.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out?.endsWith('.png')) {
  console.error('usage: node screenshot.mjs SITE OUT.png');
  process.exit(2);
}
const server = await serve(site);
const browser = await launch();
try {
  const context = await phone(browser, 2);
  const page = await openGame(context, server.url + '?scene=1&autopilot');
  const first = await page.evaluate(() => Module.vintrelStatus().firstFrameSeconds);
  console.log(`first frame ${first.toFixed(3)} s after the page began loading`);
  await waitForStatus(page, (s) => s.state === 'running' && s.price >= 5, 'a few cones taken', 120000);
  await page.screenshot({ path: out });
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  await server.close();
}
