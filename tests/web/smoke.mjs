// The web build in headless Chromium: the page loads, draws a first frame that is not blank, runs the
// page's script commands, and going hidden saves the level in progress to the browser's storage,
// which a reload reads back.
//   node tests/web/smoke.mjs [--dist DIR] [--shots DIR]
// Needs puppeteer-core (build-web/node) and Debian's chromium; serves DIST itself on a free port.
import { createRequire } from "node:module";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import net from "node:net";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const dist = arg("--dist", path.join(root, "build-web/dist"));
const shots = arg("--shots", path.join(root, "build-web/shots"));
const require = createRequire(path.join(root, "build-web/node/"));
const puppeteer = require("puppeteer-core");

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function startServer(port) {
  const server = spawn("/usr/bin/python3", [path.join(root, "scripts/serve-web.py"), "--dir", dist, "--port", String(port)],
                       { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => String(d).includes("http://") && resolve());
    server.on("exit", (code) => reject(new Error("the server stopped (" + code + ")")));
  });
  return server;
}

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
}

// Distinct colours of a PNG screenshot, counted in the page (no image library needed here).
async function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 16) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, Buffer.from(png).toString("base64"));
}

async function waitFor(page, fn, timeout, what) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 100 });
    return true;
  } catch (e) {
    check(false, what + " (timed out)");
    return false;
  }
}

const port = await freePort();
const server = await startServer(port);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mj-chromium-"));
const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
               "--disable-component-update", "--no-first-run", "--window-size=540,960",
               "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args: flags,
                                         userDataDir: profile });
fs.mkdirSync(shots, { recursive: true });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("page error: " + e.message));
  const base = `http://127.0.0.1:${port}/`;

  // The menu: the start-up scene hands over to it after 1.5 s.
  const t0 = Date.now();
  await page.goto(base + "?lang=en&seed=7", { waitUntil: "load" });
  const started = await waitFor(page, () => window.Module && Module.mjFirstFrameMs > 0, 30000, "first frame");
  if (started) {
    const firstFrame = await page.evaluate(() => Module.mjFirstFrameMs);
    console.log(`     first frame ${Math.round(firstFrame)} ms after navigation (${Date.now() - t0} ms wall)`);
    await new Promise((r) => setTimeout(r, 4000));
    const png = await page.screenshot({ path: path.join(shots, "web-menu.png") });
    const n = await colours(page, png);
    check(n > 200, `the menu is drawn (${n} colours)`);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, devicePixelRatio]);
    check(size[0] === Math.round(540 * size[2]) && size[1] === Math.round(960 * size[2]),
          `the canvas fills the viewport at the pixel ratio (${size.join(" x ")})`);
  }

  // A level through the page's script commands, then hidden: the level in progress is saved.
  await page.goto(base + "?lang=en&seed=7&level=1-1", { waitUntil: "load" });
  if (await waitFor(page, () => window.Module && Module.mjFrames > 30, 30000, "the level runs")) {
    await new Promise((r) => setTimeout(r, 3000));
    await page.evaluate(() => Module.mjScript("dump /tmp/before.json"));
    await waitFor(page, () => Module.mjScriptDone, 10000, "dump before");
    const before = JSON.parse(await page.evaluate(() => Module.FS.readFile("/tmp/before.json", { encoding: "utf8" })));
    check(before && typeof before === "object", "the page's script hook writes a dump");
    await page.evaluate(() => (window.mjSyncsBefore = Module.mjStoreSyncs));
    // Hidden as a phone's tab switch makes it: the page's visibility goes hidden, the game pauses and saves.
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const wrote = await waitFor(page, () => Module.mjStoreSyncs > window.mjSyncsBefore, 10000,
                                "the store is written back when hidden");
    if (wrote) check(true, "the store is written back when hidden");
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    // The store's file names its keys in plain text: the level in progress is in a saved slot.
    const slotSaved = () => new TextDecoder("latin1").decode(Module.FS.readFile("/data/prefs.sqlite3"))
                              .includes("RecordProgressVal");
    check(await page.evaluate(slotSaved), "going hidden saved the level in progress");
    // A reload reads the saved slot back from IndexedDB.
    await page.goto(base + "?lang=en&seed=7&script=" + encodeURIComponent("wait 3;dump /tmp/after.json"),
                    { waitUntil: "load" });
    if (await waitFor(page, () => window.Module && Module.mjScriptDone && Module.mjFrames > 10, 30000, "reload")) {
      const after = await page.evaluate(() => Module.FS.readFile("/tmp/after.json", { encoding: "utf8" }));
      check(after.length > 0, "the reloaded game runs the URL's script");
      check(await page.evaluate(slotSaved), "the saved slot came back from the browser's storage");
    }
    const png = await page.screenshot({ path: path.join(shots, "web-after-reload.png") });
    check((await colours(page, png)) > 200, "the reloaded page is drawn");
  }
  const errors = logs.filter((l) => /error|abort/i.test(l) && !/favicon/.test(l));
  check(errors.length === 0, "no errors on the console" + (errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""));
  if (process.env.MJ_WEB_LOG) console.log(logs.join("\n"));
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
