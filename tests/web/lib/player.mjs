// What the player-side browser tests (tests/web/browser-test.mjs) and the web benchmark share: a static
// server for the web build on a free port of 127.0.0.1 (stopped and started again by the offline test),
// Debian's Chromium in headless mode with a fresh or a kept profile, and the page's hooks (engine/web/pre.js): the same script commands as --script, the
// game's dump read back from its file system, and real touch taps through the DevTools protocol.
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

export const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, "../../..");
// puppeteer-core comes from the npm registry into build-web/node (scripts/test-web.sh installs it).
const require = createRequire(path.join(root, "build-web/node/"));
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
  ".otf": "font/otf",
  ".txt": "text/plain; charset=utf-8",
};

// Serves `dir` on 127.0.0.1. Port 0 asks the system for a free one; restarting on the port it had keeps
// the page's origin (and so its storage and service worker). `bytes` counts what was sent, per file.
export class StaticServer {
  constructor(dir) {
    this.dir = path.resolve(dir);
    this.port = 0;
    this.server = null;
    this.requests = [];
  }

  async start() {
    this.server = http.createServer((req, res) => this.handle(req, res));
    await new Promise((resolve, reject) => {
      this.server.once("error", reject);
      this.server.listen(this.port, "127.0.0.1", resolve);
    });
    this.port = this.server.address().port;
    return this;
  }

  async stop() {
    if (!this.server) return;
    const s = this.server;
    this.server = null;
    s.closeAllConnections();
    await new Promise((resolve) => s.close(resolve));
  }

  get url() {
    return `http://127.0.0.1:${this.port}/`;
  }

  handle(req, res) {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(this.dir, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(this.dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found");
      return;
    }
    const body = fs.readFileSync(file);
    this.requests.push(name);
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
    });
    res.end(req.method === "HEAD" ? undefined : body);
  }
}

// Headless Chromium with a profile of its own; `profile` keeps one across launches when given.
export async function launch({ profile } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "mj-chromium-"));
  const args = [
    "--disable-background-networking",
    "--disable-component-update",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-features=Translate,MediaRouter,OptimizationHints",
    // WebGL2 on the CPU (SwiftShader): there is no GPU here.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${userDataDir}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args,
    defaultViewport: null,
    protocolTimeout: 120000,
  });
  browser.userDataDir = userDataDir;
  browser.ownsProfile = !profile;
  return browser;
}

export async function close(browser) {
  if (!browser) return;
  await browser.close().catch(() => {});
  if (browser.ownsProfile) fs.rmSync(browser.userDataDir, { recursive: true, force: true });
}

// A page the size of a phone in portrait: touch, a mobile viewport, `dpr` device pixels per CSS pixel.
export async function phonePage(browser, { width = 540, height = 960, dpr = 1, language } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
  if (language) {
    // What navigator.language(s) say before any of the page's scripts run.
    await page.evaluateOnNewDocument((lang) => {
      Object.defineProperty(navigator, "language", { get: () => lang });
      Object.defineProperty(navigator, "languages", { get: () => [lang] });
    }, language);
  }
  page.logs = [];
  page.on("console", (m) => page.logs.push(m.type() + ": " + m.text()));
  page.on("pageerror", (e) => page.logs.push("pageerror: " + e.message));
  return page;
}

// Waits until `fn` (run in the page, with `arg`) is truthy; throws `what` after `timeout` ms.
export async function until(page, fn, what, timeout = 30000, arg) {
  try {
    return await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  } catch (e) {
    throw new Error(`${what}: not within ${timeout / 1000} s (${e.message.split("\n")[0]})`);
  }
}

export async function firstFrame(page, timeout = 30000) {
  await until(page, () => window.Module && Module.mjFirstFrameMs > 0, "no first frame", timeout);
}

// Queues script commands (the --script language, one per line or separated by ";") and waits until the
// game has run them all.
export async function script(page, commands, timeout = 60000) {
  const text = Array.isArray(commands) ? commands.join("\n") : commands;
  const refused = await page.evaluate((t) => Module.mjScript(t), text);
  if (refused) throw new Error("the game refused the script: " + text.replace(/\n/g, "; ") + "\n" + page.logs.slice(-5).join("\n"));
  // A frame later the queue counts as started; then wait for it to run dry.
  const frames = await page.evaluate(() => Module.mjFrames);
  await until(page, (f) => Module.mjFrames > f + 1 && Module.mjScriptDone, "script not done: " + text.slice(0, 80), timeout, frames);
}

let dumps = 0;
// The game's dump (scene tree, shared state, tiles with their screen points), as the desktop's `dump`.
export async function dump(page) {
  const file = `/tmp/mj-dump-${++dumps}.json`;
  await script(page, `dump ${file}`);
  // Read and removed: a long test's dumps would pile up in the page's memory.
  const text = await page.evaluate((f) => {
    try {
      const t = Module.FS.readFile(f, { encoding: "utf8" });
      Module.FS.unlink(f);
      return t;
    } catch (e) {
      return "";
    }
  }, file);
  if (!text) throw new Error("the game wrote no dump " + file);
  return JSON.parse(text);
}

// A game's screen point (pixels of the canvas, origin bottom left) in CSS pixels of the page.
export async function toPage(page, x, y, screenWidth, screenHeight) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x * r.width) / screenWidth, y: r.top + ((screenHeight - y) * r.height) / screenHeight };
}

// A real finger: touch start and touch end at one point, through the DevTools input domain. The finger
// stays down for at least `holdMs` and two of the game's frames, as a finger does at a phone's frame
// rate (SwiftShader's frames here can be longer than a quick tap). `quick`: a tap that starts and ends
// between two of the game's frames (a quick finger, a slow frame), as touch events the page dispatches
// to the canvas at once: DevTools' own take a few frames from one to the next.
export async function touchTap(page, x, y, holdMs = 80, { quick = false } = {}) {
  if (quick) {
    await page.evaluate(
      (x, y) => {
        const canvas = document.getElementById("canvas");
        const touch = new Touch({ identifier: 1, target: canvas, clientX: x, clientY: y, radiusX: 4, radiusY: 4, force: 1 });
        const send = (type, touches) =>
          canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [touch] }));
        send("touchstart", [touch]);
        send("touchend", []);
      },
      x,
      y,
    );
    return;
  }
  const cdp = await page.createCDPSession();
  const frames = await page.evaluate(() => Module.mjFrames);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
  await new Promise((r) => setTimeout(r, holdMs));
  await page.waitForFunction((f) => Module.mjFrames >= f + 2, { timeout: 5000, polling: 10 }, frames).catch(() => {});
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// Number of distinct colours in a PNG (sampled every 4th pixel), counted in the page.
export { colours as colourCount } from "./harness.mjs";

// Two free tiles of the same face that the camera shows, in the current area; null when there is none.
// Tiles with a firm point come first: a touch reaches the game in whole CSS pixels, and a point a pixel
// from a tile's edge can pick its neighbour instead. `skip`: pairs whose taps missed, with the points
// they were tapped at (pairKey): the same pair in a turned view is tried again.
export const pairKey = (pair) => pair.map((t) => `${t.name}@${Math.round(t.x)},${Math.round(t.y)}`).join("|");
export function freePair(d, skip = null) {
  const area = d.state.MakeCube.TouchLocShape;
  for (const firmOnly of [true, false]) {
    const byFace = new Map();
    for (const t of d.state.tiles) {
      if (t.area !== area || !t.free || !t.inSight || (firmOnly && !t.firm)) continue;
      const other = byFace.get(t.face);
      if (other && !(skip && skip.has(pairKey([other, t])))) return [other, t];
      if (!other) byFace.set(t.face, t);
    }
  }
  return null;
}

// Two free tiles of the same face in the current area, whether the camera shows them or not; null when
// there is none (the game then reshuffles on its own).
export function freePairAnywhere(d) {
  const area = d.state.MakeCube.TouchLocShape;
  const seen = new Map();
  for (const t of d.state.tiles) {
    if (t.area !== area || !t.free) continue;
    if (seen.has(t.face)) return [seen.get(t.face), t];
    seen.set(t.face, t);
  }
  return null;
}

// A one-finger drag of (dx, dy) CSS pixels from (x, y) in ten moves, as a player turns the camera.
export async function touchDrag(page, x, y, dx, dy) {
  const cdp = await page.createCDPSession();
  const touch = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  await touch("touchStart", [{ x, y, id: 1 }]);
  await sleep(50);
  for (let i = 1; i <= 10; i++) {
    await touch("touchMove", [{ x: x + (dx * i) / 10, y: y + (dy * i) / 10, id: 1 }]);
    await sleep(30);
  }
  await touch("touchEnd", []);
  await cdp.detach();
}

// A free pair of the current area that the camera shows (and not in `skip`), and the dump that shows
// it. A free tile can face away from the camera, and a tile's tap point can miss: while the area has a
// free pair, the camera is turned by a drag (round the stack a fifth of the screen at a time, then
// tilted), which also moves every tap point. Without a free pair the game reshuffles on its own, which
// is waited for. { pair: null, d } when no pair came into sight.
export async function pairInSight(page, d, skip = null) {
  const turns = [[0.2, 0], [0.2, 0], [0.2, 0], [0.2, 0], [0.2, 0], [0, -0.15], [0.2, 0], [0.2, 0], [0, 0.3]];
  for (let i = 0; ; ++i) {
    const pair = freePair(d, skip);
    if (pair || i === turns.length) return { pair, d };
    if (freePairAnywhere(d)) {
      const r = await page.evaluate(() => {
        const b = document.getElementById("canvas").getBoundingClientRect();
        return { left: b.left, top: b.top, width: b.width, height: b.height };
      });
      const [fx, fy] = turns[i];
      await touchDrag(page, r.left + r.width * 0.4, r.top + r.height * 0.7, fx * r.width, fy * r.height);
    }
    await script(page, "wait 1");
    d = await dump(page);
  }
}

export function distDir() {
  return path.resolve(process.env.MJ_WEB_DIST || path.join(root, "build-web/dist"));
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- what the test files share ------------------------------------------------------------------

// A command-line option's value, or `fallback`.
export const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};

// One line per check; failed() counts the failures of the file's run.
let failures = 0;
export function check(ok, what, detail = "") {
  console.log((ok ? "ok   " : "FAIL ") + what + (ok || !detail ? "" : "\n       " + detail));
  if (!ok) failures++;
  return ok;
}
export const failed = () => failures;

// The dump once the game shows scene `name`; throws after `timeout` ms.
export async function waitScene(page, name, timeout = 20000) {
  const end = Date.now() + timeout;
  let d;
  while (Date.now() < end) {
    d = await dump(page);
    if (d.scene === name) return d;
    await sleep(250);
  }
  throw new Error(`the scene is ${d && d.scene}, not ${name}, after ${timeout / 1000} s`);
}

// Until the camera's flight in is over: the same tile on the same pixel in two dumps.
export async function settled(page) {
  let last = null;
  for (let i = 0; i < 40; ++i) {
    const d = await dump(page);
    const t = d.state.tiles && d.state.tiles.find((x) => x.inSight);
    if (t && last && last.name === t.name && Math.abs(last.x - t.x) < 0.5 && Math.abs(last.y - t.y) < 0.5) return d;
    last = t;
    await sleep(300);
  }
  throw new Error("the play screen's camera did not come to rest");
}

// Serves `dist` and runs each case of `cases` (name -> async (server) => ...), or only the one named
// `only`; a case that throws is one failed check. Prints the time of each case and the outcome, and ends
// the process with 1 when any check failed.
export async function runCases(cases, dist, only) {
  const server = await new StaticServer(dist).start();
  console.log(`web build ${dist} on ${server.url}`);
  for (const [name, run] of Object.entries(cases)) {
    if (only && only !== name) continue;
    const t0 = Date.now();
    try {
      await run(server);
    } catch (e) {
      check(false, `${name}: ${e.message}`);
    }
    console.log(`     (${name}: ${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  }
  await server.stop();
  console.log(failures ? `${failures} web checks failed` : "web OK");
  process.exit(failures ? 1 : 0);
}
