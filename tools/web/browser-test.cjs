// The browser test of the web build: serves build-web/bin on 127.0.0.1, opens the page in
// headless Chromium (Debian's, driven by playwright-core) and checks, as a player would see it:
//   1. the page boots the game to the main menu (WebGL 2 through SwiftShader);
//   2. a mouse drag starts the first level, guide1, and walking up the walkway wins it;
//   3. the screenshots are real pictures (many colours, no single colour filling the frame);
//   4. after a reload the game comes back on the save the win left (IndexedDB).
// Usage: node browser-test.cjs WEB_DIR OUT_DIR NODE_MODULES   (tools/web/test.sh runs it)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const [webDir, outDir, modules] = process.argv.slice(2);
const { chromium } = require(path.join(modules, 'playwright-core'));

const results = [];
function check(name, ok, detail) {
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

// ---- a static server for the build folder, on a free loopback port
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'velmora.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- PNG pixels (8-bit RGB or RGBA, no interlace: what Chromium writes)
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG depth or interlace');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + body[9]);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// A real picture: many colours, and no one colour over 90% of the pixels.
function pictureStats(file) {
  const { width, height, channels, pixels } = decodePng(fs.readFileSync(file));
  const counts = new Map();
  for (let i = 0; i < pixels.length; i += channels) {
    const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return { width, height, colours: counts.size, topShare: top / (width * height) };
}
function checkPicture(name, file) {
  const s = pictureStats(file);
  return check(name, s.colours >= 200 && s.topShare < 0.9,
    `${path.basename(file)} ${s.width}x${s.height}, ${s.colours} colours, the commonest ${(100 * s.topShare).toFixed(1)}%`);
}

const states = (page) => page.evaluate(() => (window.Module && Module.velmoraStates) || []);
async function waitForState(page, name, seconds, from = 0) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const seen = (await states(page)).slice(from);
    if (seen.includes(name)) return seen;
    if (Date.now() > end) return null;
    await page.waitForTimeout(100);
  }
}
// The save file's bytes, once the page has written everything to IndexedDB.
async function persistedSave(page, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const save = await page.evaluate(() => {
      const d = Module.velmoraData;
      if (!d || d.running || d.pending || d.syncs === 0) return null;
      try { return Array.from(FS.readFile(d.dir + '/CharacterData')); } catch (e) { return null; }
    });
    if (save) return Buffer.from(save);
    if (Date.now() > end) return null;
    await page.waitForTimeout(100);
  }
}

function chromiumPath() {
  if (process.env.VELMORA_CHROMIUM) return process.env.VELMORA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (set VELMORA_CHROMIUM)');
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(path.resolve(webDir));
  const url = `http://127.0.0.1:${server.address().port}/velmora.html`;
  const userData = fs.mkdtempSync(path.join(require('os').tmpdir(), 'velmora-chromium-'));
  // Headless WebGL 2 runs on SwiftShader; nothing is fetched from outside the machine.
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: { width: 540, height: 960 },
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-quic',
      '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const log = fs.createWriteStream(path.join(outDir, 'console.log'));
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on('console', (m) => log.write(`${m.type()}: ${m.text()}\n`));
    page.on('pageerror', (e) => log.write(`pageerror: ${e.message}\n`));
    await page.goto(url);

    // 1. The main menu.
    const boot = await waitForState(page, 'GameMain', 180);
    if (!check('the page reaches the main menu', boot !== null, boot ? boot.join(' > ') : 'states: ' + (await states(page)).join(' > ')))
      return;
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(outDir, 'menu.png') });
    checkPicture('the main menu is a real picture', path.join(outDir, 'menu.png'));
    const level = await page.evaluate(() => Module.velmoraLevel || '');
    check('the first level is guide1', /guide1$/.test(level), level);

    // 2. A drag from the middle of the canvas, then held up the screen: the figure walks up the
    //    walkway into the exit.
    const box = await page.locator('#canvas').boundingBox();
    const x = box.x + box.width / 2, y = box.y + box.height * 0.6;
    const before = (await states(page)).length;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) {
      await page.mouse.move(x, y - 12 * i);
      await page.waitForTimeout(25);
    }
    const playing = await waitForState(page, 'Playing', 10, before);
    check('the drag starts the level', playing !== null);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(outDir, 'play.png') });
    checkPicture('the level in play is a real picture', path.join(outDir, 'play.png'));
    const end = await waitForState(page, 'SettlementSucceed', 90, before);
    await page.mouse.up();
    const after = (await states(page)).slice(before);
    check('holding the drag plays guide1 to its win', end !== null && !after.includes('Revive'), after.join(' > '));
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(outDir, 'win.png') });
    checkPicture('the win is a real picture', path.join(outDir, 'win.png'));

    // 3. The save the win left is in IndexedDB: a reload boots on it.
    const saved = await persistedSave(page, 30);
    check('the win is saved to IndexedDB', saved !== null, saved ? `${saved.length} bytes` : '');
    await page.reload();
    const again = await waitForState(page, 'GameMain', 180);
    check('after a reload the page reaches the main menu again', again !== null);
    const reloaded = await page.evaluate(() => { try { return Array.from(FS.readFile(Module.velmoraData.dir + '/CharacterData')); } catch (e) { return null; } });
    check('the reload finds the save in IndexedDB', reloaded !== null && saved !== null && Buffer.from(reloaded).length > 0);
    const next = await page.evaluate(() => Module.velmoraLevel || '');
    check('the reloaded game goes on after guide1', next !== '' && next !== level, `${level} then ${next}`);
    await page.screenshot({ path: path.join(outDir, 'reload.png') });
    checkPicture('the reloaded main menu is a real picture', path.join(outDir, 'reload.png'));
  } finally {
    log.end();
    await context.close();
    server.close();
    fs.rmSync(userData, { recursive: true, force: true });
  }
}

main().then(() => {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`browser-test: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 && results.length > 0 ? 0 : 1);
}, (error) => {
  console.error(error);
  const failed = results.filter((r) => !r.ok).length + 1;
  console.log(`browser-test: ${results.length - failed + 1} passed, ${failed} failed`);
  process.exit(1);
});
