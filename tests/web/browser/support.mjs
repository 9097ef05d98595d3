// What the browser test and the screenshot command share: a static server for the built site
// on the loopback address, headless Chromium in a phone's shape, touches and the game's state.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves `site` on 127.0.0.1 at a free port; resolves to {url, close}.
export async function serve(site) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export function browserPath() {
  const candidates = [process.env.VINTREL_CHROMIUM, '/usr/bin/chromium-headless-shell',
    '/usr/bin/chromium'];
  const found = candidates.find((p) => p && fs.existsSync(p));
  if (!found) throw new Error('no Chromium found (install chromium-headless-shell or set VINTREL_CHROMIUM)');
  return found;
}

// Headless Chromium with WebGL 2 drawn on the CPU (there is no GPU on a CI machine).
export function launch() {
  return chromium.launch({
    executablePath: browserPath(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
}

// A phone held upright: 390 x 844 points with touch (or a smaller one of the same shape).
export function phone(browser, deviceScaleFactor = 2, width = 390, height = 844) {
  return browser.newContext({
    viewport: { width, height },
    deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
}

// Opens the page and waits for the game's first frames; collects the page's errors.
export async function openGame(context, url, frames = 3) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  await page.goto(url);
  await page.waitForFunction(
    (n) => typeof Module !== 'undefined' && Module.vintrelStatus && Module.vintrelStatus()?.frames >= n,
    frames, { timeout: 60000 });
  return page;
}

export function status(page) {
  return page.evaluate(() => Module.vintrelStatus());
}

// Waits until `test(status)` holds, polling the game's state.
export async function waitForStatus(page, test, what, timeout = 60000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = await status(page);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; the game's state: ${JSON.stringify(last)}`);
}

// Touches through the browser's own input pipeline, as a finger would.
export async function touchscreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    async tap(x, y) {
      await send('touchStart', [{ x, y, id: 1 }]);
      await page.waitForTimeout(100);
      await send('touchEnd', []);
    },
    // From (x0, y0) to (x1, y1) in `steps` moves spread over `ms` milliseconds.
    async drag(x0, y0, x1, y1, steps = 10, ms = 500) {
      await send('touchStart', [{ x: x0, y: y0, id: 1 }]);
      for (let i = 1; i <= steps; ++i) {
        await page.waitForTimeout(ms / steps);
        await send('touchMove', [{ x: x0 + ((x1 - x0) * i) / steps, y: y0 + ((y1 - y0) * i) / steps, id: 1 }]);
      }
      await page.waitForTimeout(100);
      await send('touchEnd', []);
    },
  };
}

// The pixels of a PNG as {width, height, rgba}; enough of the format for the browser's own
// screenshots (8 bits a channel, not interlaced).
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unsupported PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unsupported PNG colour type ' + body[9]);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k)
        rgba[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

// How many distinct colours (to 4 bits a channel) a picture has, and the share of its most
// common one: a blank canvas has one colour covering everything.
export function colourSpread({ width, height, rgba }) {
  const counts = new Map();
  for (let i = 0; i < width * height * 4; i += 4) {
    const key = ((rgba[i] >> 4) << 8) | ((rgba[i + 1] >> 4) << 4) | (rgba[i + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return { colours: counts.size, topShare: top / (width * height) };
}
