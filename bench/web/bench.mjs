// Web benchmark: the web build in headless Chromium (SwiftShader, a CPU renderer) beside the desktop
// build offscreen (Mesa llvmpipe), measured in one run on one machine:
//   - download size of game.wasm, game.js and game.data, raw and gzip (goal: 6 MB gzip in all);
//   - time from navigation to the first frame (goal 3 s) and to the main menu, on a first visit (a fresh
//     profile, everything from the server) and on a second one (from the service worker's cache);
//   - frames per second of level 8-18 in the play screen at 540x960, web against desktop, as a ratio, and
//     where the web's frame goes: the page's main thread (the game's step and its GL calls, inside the
//     animation frame) against the GPU process (SwiftShader drawing) from a Chrome trace;
//   - the wasm heap's peak (its memory only grows) after that run.
//   node bench/web/bench.mjs [--dist DIR] [--seconds N] [--runs N] [--no-desktop]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as h from "../../tests/web/lib/player.mjs";

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const dist = path.resolve(arg("--dist", h.distDir()));
const seconds = Number(arg("--seconds", "10"));
const runs = Number(arg("--runs", "3"));
const desktop = !process.argv.includes("--no-desktop");
const MB = 1024 * 1024;
if (!fs.existsSync(path.join(dist, "game.wasm"))) {
  console.error(`bench: no web build in ${dist} (scripts/build-web.sh makes it)`);
  process.exit(2);
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// ---- download size ----
console.log("download size (bytes)            raw        gzip -9");
let raw = 0, gz = 0;
for (const f of ["game.wasm", "game.js", "game.data", "index.html", "sw.js", "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]) {
  const file = path.join(dist, f);
  if (!fs.existsSync(file)) continue;
  const body = fs.readFileSync(file);
  const z = zlib.gzipSync(body, { level: 9 }).length;
  raw += body.length;
  gz += z;
  console.log(`  ${f.padEnd(26)} ${String(body.length).padStart(10)} ${String(z).padStart(12)}`);
}
console.log(`  ${"in all".padEnd(26)} ${String(raw).padStart(10)} ${String(gz).padStart(12)}   (${(gz / MB).toFixed(2)} MiB gzip; goal 6 MB)\n`);

const server = await new h.StaticServer(dist).start();

// ---- start-up ----
// Time of the first dump that names the menu, in the page's clock (ms after navigation).
async function menuTime(page) {
  for (let i = 0; i < 200; ++i) {
    const d = await h.dump(page);
    if (d.scene === "Menu") return page.evaluate(() => performance.now());
    await h.sleep(50);
  }
  throw new Error("no menu");
}
const cold = { first: [], menu: [] }, warm = { first: [], menu: [] };
for (let r = 0; r < runs; ++r) {
  const browser = await h.launch();
  try {
    for (const into of [cold, warm]) {
      const page = await h.phonePage(browser);
      await page.goto(server.url + "?lang=en", { waitUntil: "load" });
      await h.firstFrame(page, 60000);
      into.first.push(await page.evaluate(() => Module.mjFirstFrameMs));
      into.menu.push(await menuTime(page));
      if (into === cold) await page.evaluate(() => navigator.serviceWorker.ready);
      await page.close();
    }
  } finally {
    await h.close(browser);
  }
}
const fmt = (v) => `${(median(v) / 1000).toFixed(2)} s (${v.map((x) => (x / 1000).toFixed(2)).join(", ")})`;
console.log(`start-up at 540x960, ${runs} runs, median (each run)`);
console.log(`  first visit:  first frame ${fmt(cold.first)}, menu ${fmt(cold.menu)}`);
console.log(`  second visit: first frame ${fmt(warm.first)}, menu ${fmt(warm.menu)}   (goal: first frame within 3 s)\n`);

// ---- level 8-18 in the play screen ----
let web = null;
{
  const browser = await h.launch();
  try {
    const page = await h.phonePage(browser, { width: 540, height: 960 });
    // Time spent inside each animation frame callback: the game's frame on the page's main thread.
    await page.evaluateOnNewDocument(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.mjRafBusy = [];
      window.requestAnimationFrame = (cb) =>
        raf((t) => {
          const t0 = performance.now();
          cb(t);
          window.mjRafBusy.push(performance.now() - t0);
        });
    });
    await page.goto(server.url + "?lang=en&level=8-18", { waitUntil: "load" });
    await h.firstFrame(page, 60000);
    // Past the camera's flight in: the same tile on the same pixel in two dumps.
    let last = null;
    for (let i = 0; i < 100; ++i) {
      const d = await h.dump(page);
      const t = d.scene === "MainGame_Paradise" && d.state.tiles.find((x) => x.inSight);
      if (t && last && last.name === t.name && Math.abs(last.x - t.x) < 0.5 && Math.abs(last.y - t.y) < 0.5) break;
      last = t;
      await h.sleep(500);
    }
    const d = await h.dump(page);
    const start = await page.evaluate(() => ({ frames: Module.mjFrames, t: performance.now(), n: window.mjRafBusy.length }));
    await page.tracing.start({ categories: ["toplevel", "disabled-by-default-devtools.timeline"] });
    const cdp = await page.createCDPSession();
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 500 });
    await cdp.send("Profiler.start");
    await h.sleep(seconds * 1000);
    const { profile } = await cdp.send("Profiler.stop");
    await cdp.detach();
    const trace = JSON.parse((await page.tracing.stop()).toString());
    const end = await page.evaluate((n) => ({ frames: Module.mjFrames, t: performance.now(), busy: window.mjRafBusy.slice(n), heap: Module.HEAP8.byteLength }), start.n);
    // Busy time per thread from the top-level tasks of the trace.
    const names = new Map();
    for (const e of trace.traceEvents) if (e.ph === "M" && e.name === "thread_name") names.set(`${e.pid}:${e.tid}`, e.args.name);
    const busy = new Map();
    for (const e of trace.traceEvents) {
      if (e.ph !== "X" || !e.dur || !/^(ThreadControllerImpl::RunTask|ThreadPool_RunTask)$/.test(e.name)) continue;
      const k = names.get(`${e.pid}:${e.tid}`) || "other";
      busy.set(k, (busy.get(k) || 0) + e.dur / 1000);
    }
    // The main thread's samples by kind: the game's own code (wasm), the browser's WebGL (and other
    // built-in) calls it makes, among them the synchronous queries that wait until the GPU process has
    // drawn what came before, and the JavaScript glue.
    const self = new Map(), natives = new Map();
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const waits = /^(getParameter|getError|readPixels|finish|clientWaitSync|getBufferSubData|getProgramParameter|getShaderParameter)$/;
    for (let i = 0; i < profile.samples.length; ++i) {
      const f = byId.get(profile.samples[i]).callFrame;
      const dt = (profile.timeDeltas[i] || 0) / 1000;
      let kind;
      if (f.functionName === "(idle)") kind = "idle";
      else if (f.functionName === "(program)" || f.functionName === "(garbage collector)") kind = "browser (program, GC)";
      else if (f.url.startsWith("wasm://") || /^wasm-function|^\$/.test(f.functionName)) kind = "game code (wasm)";
      else if (!f.url && waits.test(f.functionName)) kind = "synchronous WebGL queries waiting for the GPU process";
      else if (!f.url) kind = "other WebGL and browser calls";
      else kind = "JavaScript glue (game.js)";
      self.set(kind, (self.get(kind) || 0) + dt);
      if (!f.url) natives.set(f.functionName, (natives.get(f.functionName) || 0) + dt);
    }
    const frames = end.frames - start.frames;
    const ms = end.t - start.t;
    web = { fps: (frames * 1000) / ms, frames, ms, main: median(end.busy), heap: end.heap, tiles: d.state.MakeCube.CardAmount, busy, self, natives };
  } finally {
    await h.close(browser);
  }
}
await server.stop();

let desk = null;
if (desktop) {
  const bin = path.join(h.root, process.env.MJ_BUILD_DIR || "build", "bench/mj_render_bench");
  const out = execFileSync(bin, ["--only", "540", "--frames", "240", "--runs", "1"], {
    env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
    encoding: "utf8",
  });
  const row = out.split("\n").find((l) => /level 8-18, play screen/.test(l));
  const cols = row ? row.trim().split(/\s+/) : [];
  // "540x960 level 8-18, play screen" then fps, (no range in one run), ms/frame, p95, main cpu, all cpu,
  // draws, objects, triangles, resident MB.
  desk = row ? { fps: Number(cols[5]), ms: Number(cols[6]), main: Number(cols[8]), mb: Number(cols[13]) } : null;
}

console.log(`level 8-18 (${web.tiles} tiles), play screen, 540x960, ${seconds} s after the camera's flight in`);
console.log(`  web (headless Chromium, SwiftShader):  ${web.fps.toFixed(1)} fps (${web.frames} frames in ${(web.ms / 1000).toFixed(1)} s), ${(1000 / web.fps).toFixed(1)} ms a frame`);
if (desk) {
  console.log(`  desktop offscreen (llvmpipe):          ${desk.fps.toFixed(1)} fps, ${desk.ms.toFixed(1)} ms a frame (main thread ${desk.main.toFixed(1)} ms), process resident ${desk.mb} MB`);
  console.log(`  web / desktop:                         ${(web.fps / desk.fps).toFixed(2)}x`);
}
console.log(`  where the web's frame goes: the game's frame on the page's main thread (step, UI, GL calls) ${web.main.toFixed(1)} ms (median);`);
const perFrame = (k) => (web.busy.get(k) || 0) / web.frames;
const threads = [...web.busy.keys()].sort((a, b) => web.busy.get(b) - web.busy.get(a)).slice(0, 6);
console.log("  busy time per frame by thread (Chrome trace): " + threads.map((k) => `${k} ${perFrame(k).toFixed(1)} ms`).join(", "));
const sampled = [...web.self.values()].reduce((a, b) => a + b, 0);
console.log("  the page's main thread by kind (CPU profile, per frame): " +
  [...web.self.entries()].sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${(v / web.frames).toFixed(1)} ms`).join(", ") +
  ` (of ${(sampled / web.frames).toFixed(1)} ms sampled)`);
console.log("  the costliest browser calls (per frame): " +
  [...web.natives.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([k, v]) => `${k} ${(v / web.frames).toFixed(1)} ms`).join(", "));
console.log(`  wasm heap at the end (its peak; it only grows): ${(web.heap / MB).toFixed(0)} MiB`);
