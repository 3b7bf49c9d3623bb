// What the browser tests of the web build share: a server for build-web/dist on a free port, Debian's
// headless Chromium through puppeteer-core (from build-web/node), checks that print one line each, and
// the page's own hooks (pre.js): script commands, dumps and frame counters.
import { createRequire } from "node:module";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import net from "node:net";

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../..");
const require = createRequire(path.join(root, "build-web/node/"));
const puppeteer = require("puppeteer-core");

export function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
}

let failures = 0;
export function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
  return ok;
}
export const failed = () => failures;
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Serves the build and starts a browser with a fresh profile; close() ends both.
export async function start(dist = option("--dist", path.join(root, "build-web/dist"))) {
  const port = await freePort();
  const server = spawn("/usr/bin/python3", [path.join(root, "scripts/serve-web.py"), "--dir", dist, "--port", String(port)],
                       { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => String(d).includes("http://") && resolve());
    server.on("exit", (code) => reject(new Error("the server stopped (" + code + ")")));
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mj-chromium-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--no-first-run", "--window-size=540,960"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args, userDataDir: profile });
  return {
    base: `http://127.0.0.1:${port}/`,
    browser,
    async close() {
      await browser.close();
      server.kill();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page that keeps its console lines (errors are checked at the end of a test).
export async function newPage(browser, width = 540, height = 960, scale = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  page.logs = [];
  page.on("console", (m) => page.logs.push(m.text()));
  page.on("pageerror", (e) => page.logs.push("page error: " + e.message));
  return page;
}

export async function waitFor(page, fn, timeout, what, ...args) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 100 }, ...args);
    return true;
  } catch (e) {
    check(false, what + " (timed out)");
    return false;
  }
}

// Loads the page and waits for its first frame; the milliseconds from navigation to it, or null.
export async function open(page, url) {
  await page.goto(url, { waitUntil: "load" });
  if (!(await waitFor(page, () => window.Module && Module.mjFirstFrameMs > 0, 30000, "first frame of " + url)))
    return null;
  return page.evaluate(() => Module.mjFirstFrameMs);
}

// Runs script commands (as --script takes them) in the page and waits until they are done.
export async function script(page, commands) {
  const refused = await page.evaluate((c) => Module.mjScript(c), commands);
  if (refused) return false;
  await page.waitForFunction(() => Module.mjScriptDone, { timeout: 30000, polling: 50 });
  return true;
}

// The game's dump (scene tree, shared state, sounds, log) as an object.
let dumps = 0;
export async function dump(page) {
  const file = `/tmp/dump${++dumps}.json`;
  if (!(await script(page, "dump " + file))) return null;
  return JSON.parse(await page.evaluate((f) => Module.FS.readFile(f, { encoding: "utf8" }), file));
}
export const object = (d, p) => d && d.objects.find((o) => o.path === p);

// Distinct colours of a PNG screenshot, counted in the page (no image library needed here).
export async function colours(page, png) {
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

// Sets document.hidden and sends visibilitychange, as a tab switch or a phone's home button does.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

export function consoleErrors(page) {
  return page.logs.filter((l) => /error|abort/i.test(l) && !/favicon|404/.test(l));
}
