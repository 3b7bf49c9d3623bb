// Web benchmark: the web build in headless Chromium (SwiftShader, a CPU renderer) beside the desktop
// build offscreen (Mesa llvmpipe), measured in one run on one machine:
//   - download size of game.wasm, game.js and game.data, raw and gzip;
//   - time from navigation to the first frame (goal 1 s) and to the main menu at 390x844 with 3 device
//     pixels per CSS pixel (a phone), on a first visit (a fresh profile, everything from the server) and
//     on a second one (from the service worker's cache), with the CPU at full speed and slowed 4x (Chrome's
//     CPU throttling, a mid-range phone); medians of --runs;
//   - frames per second of levels 1-1 and 8-18 in the play screen at 390x844 DPR 3, 390x844 DPR 1 and
//     540x960 DPR 1, the 3D scene's resolution the game chose for each, and the desktop build's 540x960
//     figures; for 8-18 at DPR 3, where the web's frame goes: the page's main thread (the game's step and
//     its GL calls) against the GPU process (SwiftShader drawing) from a Chrome trace;
//   - the wasm heap's peak (its memory only grows) after that run.
//   node bench/web/bench.mjs [--dist DIR] [--seconds N] [--runs N] [--no-desktop] [--only startup|frames]
//                            [--shots DIR] [--against DIR]
// --shots: a screenshot of each level at each size, to compare. --against: another build (an older
// dist folder) measured in the same run, taking turns with this one, so that both see the same load.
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
const seconds = Number(arg("--seconds", "8"));
const runs = Number(arg("--runs", "5"));
const only = arg("--only", "");
const shots = arg("--shots", "");
const desktop = !process.argv.includes("--no-desktop");
const against = arg("--against", "") && path.resolve(arg("--against", ""));
const MB = 1024 * 1024;
if (!fs.existsSync(path.join(dist, "game.wasm"))) {
  console.error(`bench: no web build in ${dist} (scripts/build-web.sh makes it)`);
  process.exit(2);
}
if (shots) fs.mkdirSync(shots, { recursive: true });
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const load = () => fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
console.log(`machine load (1, 5, 15 min) at the start: ${load()}\n`);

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
console.log(`  ${"in all".padEnd(26)} ${String(raw).padStart(10)} ${String(gz).padStart(12)}   (${(gz / MB).toFixed(2)} MiB gzip)\n`);

const server = await new h.StaticServer(dist).start();
const other = against ? await new h.StaticServer(against).start() : null;
// The builds measured, taking turns.
const builds = [{ name: "this build", server }, ...(other ? [{ name: "--against", server: other }] : [])];
const phone = { width: 390, height: 844, dpr: 3 };

// ---- start-up ----
// When the first frame of the menu was presented, in the page's clock (ms after navigation). The game
// says when each scene first shows (Module.mjSceneShown); an older build only answers dumps.
async function menuTime(page) {
  for (let i = 0; i < 600; ++i) {
    const shown = await page.evaluate(() => Module.mjSceneShown && Module.mjSceneShown.Menu);
    if (shown) return shown;
    if (await page.evaluate(() => !("mjSceneShown" in Module))) {
      const d = await h.dump(page);
      if (d.scene === "Menu") return page.evaluate(() => performance.now());
    }
    await h.sleep(20);
  }
  throw new Error("no menu");
}
async function startUp(throttle) {
  const results = builds.map(() => ({ cold: { first: [], menu: [] }, warm: { first: [], menu: [] } }));
  for (let r = 0; r < runs; ++r)
    for (let b = 0; b < builds.length; ++b) {
    const { cold, warm } = results[b];
    const browser = await h.launch();
    try {
      for (const into of [cold, warm]) {
        const page = await h.phonePage(browser, phone);
        if (throttle > 1) await page.emulateCPUThrottling(throttle);
        await page.goto(builds[b].server.url + "?lang=en", { waitUntil: "load" });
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
  return results;
}
if (only !== "frames") {
  const fmt = (v) => `${(median(v) / 1000).toFixed(2)} s (${v.map((x) => (x / 1000).toFixed(2)).join(", ")})`;
  console.log(`start-up at 390x844 DPR 3, ${runs} runs, median (each run); the start-up scene holds 1.5 s by design`);
  for (const throttle of [1, 4]) {
    const results = await startUp(throttle);
    const cpu = throttle > 1 ? `CPU ${throttle}x slower` : "CPU full speed";
    results.forEach(({ cold, warm }, b) => {
      const who = builds.length > 1 ? ` [${builds[b].name}]` : "";
      console.log(`  ${cpu.padEnd(16)} first visit:  first frame ${fmt(cold.first)}, menu ${fmt(cold.menu)}${who}`);
      console.log(`  ${"".padEnd(16)} second visit: first frame ${fmt(warm.first)}, menu ${fmt(warm.menu)}${who}`);
    });
  }
  console.log("  (goals with the CPU 4x slower: first frame within 1 s, menu within 3.0 s on a first visit, 2.5 s on a second)\n");
}

// ---- frames in the play screen ----
// Waits until the camera has flown in: the same tile on the same pixel in two dumps.
async function settled(page) {
  let last = null;
  for (let i = 0; i < 100; ++i) {
    const d = await h.dump(page);
    const t = d.scene === "MainGame_Paradise" && d.state.tiles.find((x) => x.inSight);
    if (t && last && last.name === t.name && Math.abs(last.x - t.x) < 0.5 && Math.abs(last.y - t.y) < 0.5) return d;
    last = t;
    await h.sleep(500);
  }
  return h.dump(page);
}

// Where the frame goes, over `ms`: busy time by thread from a Chrome trace, and the page's main thread
// by kind from a CPU profile.
async function breakdown(page, ms) {
  const n = await page.evaluate(() => window.mjRafBusy.length);
  const f0 = await page.evaluate(() => Module.mjFrames);
  await page.tracing.start({ categories: ["toplevel", "disabled-by-default-devtools.timeline"] });
  const cdp = await page.createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 500 });
  await cdp.send("Profiler.start");
  await h.sleep(ms);
  const { profile } = await cdp.send("Profiler.stop");
  await cdp.detach();
  const trace = JSON.parse((await page.tracing.stop()).toString());
  const end = await page.evaluate((n) => ({ frames: Module.mjFrames, busy: window.mjRafBusy.slice(n) }), n);
  const frames = Math.max(1, end.frames - f0);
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
  const byId = new Map(profile.nodes.map((x) => [x.id, x]));
  const waits = /^(getParameter|getError|readPixels|finish|clientWaitSync|getBufferSubData|getProgramParameter|getShaderParameter)$/;
  for (let i = 0; i < profile.samples.length; ++i) {
    const f = byId.get(profile.samples[i]).callFrame;
    const dt = (profile.timeDeltas[i] || 0) / 1000;
    let kind;
    if (f.functionName === "(idle)") kind = "idle";
    else if (f.functionName === "(program)" || f.functionName === "(garbage collector)") kind = "browser (program, GC)";
    else if (f.url.startsWith("wasm://") || /^wasm-function|^\$/.test(f.functionName)) kind = "game code (wasm)";
    else if (!f.url && waits.test(f.functionName)) kind = "synchronous WebGL queries";
    else if (!f.url) kind = "other WebGL and browser calls";
    else kind = "JavaScript glue (game.js)";
    self.set(kind, (self.get(kind) || 0) + dt);
    if (!f.url) natives.set(f.functionName, (natives.get(f.functionName) || 0) + dt);
  }
  const per = (v) => (v / frames).toFixed(1);
  const threads = [...busy.keys()].sort((a, b) => busy.get(b) - busy.get(a)).slice(0, 5);
  const sampled = [...self.values()].reduce((a, b) => a + b, 0);
  return [
    `the game's frame on the page's main thread (step, UI, GL calls) ${median(end.busy).toFixed(1)} ms (median)`,
    "busy time per frame by thread (Chrome trace): " + threads.map((k) => `${k} ${per(busy.get(k))} ms`).join(", "),
    "the page's main thread by kind (CPU profile, per frame): " +
      [...self.entries()].sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${per(v)} ms`).join(", ") + ` (of ${per(sampled)} ms sampled)`,
    "the costliest browser calls (per frame): " +
      [...natives.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([k, v]) => `${k} ${per(v)} ms`).join(", "),
  ];
}

async function frameRate(browser, level, size, explain, build = builds[0]) {
  const page = await h.phonePage(browser, size);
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
  await page.goto(build.server.url + `?lang=en&level=${level}`, { waitUntil: "load" });
  await h.firstFrame(page, 60000);
  const d = await settled(page);
  // The resolution scale settles in the first seconds of play; measure after it has.
  await h.sleep(3000);
  const start = await page.evaluate(() => ({ frames: Module.mjFrames, t: performance.now() }));
  await h.sleep(seconds * 1000);
  const end = await page.evaluate(() => ({ frames: Module.mjFrames, t: performance.now(), heap: Module.HEAP8.byteLength, scale: Module.mjSceneScale }));
  const fps = ((end.frames - start.frames) * 1000) / (end.t - start.t);
  if (shots) {
    const tag = build === builds[0] ? "" : "-against";
    const file = path.join(shots, `web-${level}-${size.width}x${size.height}-dpr${size.dpr}${tag}.png`);
    await page.screenshot({ path: file });
  }
  const why = explain ? await breakdown(page, 4000) : null;
  await page.close();
  return { fps, scale: end.scale, heap: end.heap, tiles: d.state.MakeCube.CardAmount, why };
}

if (only !== "startup") {
  const sizes = [phone, { width: 390, height: 844, dpr: 1 }, { width: 540, height: 960, dpr: 1 }];
  const rows = [];
  const browser = await h.launch();
  try {
    for (const level of ["1-1", "8-18"])
      for (const size of sizes)
        for (const build of builds)
          rows.push({ level, size, build, ...(await frameRate(browser, level, size, level === "8-18" && size === phone && build === builds[0], build)) });
  } finally {
    await h.close(browser);
  }
  let desk = new Map();
  if (desktop) {
    const bin = path.join(h.root, process.env.MJ_BUILD_DIR || "build", "bench/mj_render_bench");
    const out = execFileSync(bin, ["--only", "540", "--frames", "240", "--runs", "1"], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      encoding: "utf8",
    });
    // "540x960 level 8-18, play screen" then fps, ms/frame, p95, main cpu, all cpu, draws, objects,
    // triangles, resident MB, x bare.
    for (const level of ["1-1", "8-18"]) {
      const row = out.split("\n").find((l) => l.includes(`level ${level}, play screen`));
      if (row) desk.set(level, Number(row.trim().split(/\s+/)[5]));
    }
  }
  console.log(`frames a second in the play screen, ${seconds} s after the camera's flight in (web: headless Chromium, SwiftShader)`);
  console.log("  level  size            drawn pixels   3D scene at   fps    desktop 540x960 (llvmpipe)");
  for (const r of rows) {
    const px = `${r.size.width * r.size.dpr}x${r.size.height * r.size.dpr}`;
    const scale = r.scale ? `${r.scale.toFixed(2)}x` : "-";
    const dk = r.size.width === 540 && desk.has(r.level) ? `${desk.get(r.level).toFixed(1)} fps` : "";
    const who = builds.length > 1 ? ` [${r.build.name}]` : "";
    console.log(`  ${r.level.padEnd(6)} ${`${r.size.width}x${r.size.height} DPR ${r.size.dpr}`.padEnd(15)} ${px.padEnd(14)} ${scale.padEnd(13)} ${r.fps.toFixed(1).padEnd(6)} ${dk}${who}`);
  }
  for (const build of builds)
    for (const level of ["1-1", "8-18"]) {
      const hi = rows.find((r) => r.build === build && r.level === level && r.size.dpr === 3);
      const lo = rows.find((r) => r.build === build && r.level === level && r.size.width === 390 && r.size.dpr === 1);
      const who = builds.length > 1 ? ` [${build.name}]` : "";
      console.log(`  ${level}: DPR 3 / DPR 1 at 390x844 = ${(hi.fps / lo.fps).toFixed(2)}x (goal for 8-18: at least 0.8x)${who}`);
    }
  const big = rows.find((r) => r.build === builds[0] && r.level === "8-18" && r.size === phone);
  console.log(`  where the web's frame goes, 8-18 (${big.tiles} tiles) at 390x844 DPR 3:`);
  for (const line of big.why) console.log("    " + line);
  console.log(`  wasm heap at the end (its peak; it only grows): ${(Math.max(...rows.map((r) => r.heap)) / MB).toFixed(0)} MiB`);
}
await server.stop();
if (other) await other.stop();
console.log(`\nmachine load (1, 5, 15 min) at the end: ${load()}`);
