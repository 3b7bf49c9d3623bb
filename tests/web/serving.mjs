// How the web build reaches a browser, in headless Chromium:
//   compressed  a first visit through scripts/serve-web.py: every file that compresses comes Brotli-encoded
//               with Vary, and the bytes over the wire are counted (printed); on a slow link the loading line
//               climbs as the three files it waits for arrive and says 100 % only once all of them are in;
//   update      a first visit downloads each big file once (the service worker takes the page's copies);
//               a build that changes only game.wasm's bytes (as a new library or compiler would) reaches a
//               returning player, and the update downloads only what changed: the other files come from
//               the old build's cache, not from the server.
//   node tests/web/serving.mjs [--dist DIR] [--only NAME]
// Exit code 77 (a skip for CTest) when there is no web build.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import * as h from "./lib/player.mjs";

const dist = path.resolve(h.arg("--dist", h.distDir()));
const only = h.arg("--only", "");
if (!fs.existsSync(path.join(dist, "game.wasm")) || !fs.existsSync(path.join(dist, "game.wasm.br"))) {
  console.log(`serving tests skipped: no web build with compressed copies in ${dist} (scripts/build-web.sh makes it)`);
  process.exit(77);
}

const MB = 1e6;

async function pyServer(dir) {
  const port = await new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
  const proc = spawn("/usr/bin/python3", [path.join(h.root, "scripts/serve-web.py"), "--dir", dir, "--port", String(port)],
                     { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    proc.stdout.on("data", (d) => String(d).includes("http://") && resolve());
    proc.on("exit", (code) => reject(new Error("serve-web.py stopped (" + code + ")")));
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => proc.kill() };
}

const cases = {};

cases.compressed = async () => {
  const server = await pyServer(dist);
  const browser = await h.launch();
  try {
    const page = await h.phonePage(browser, { width: 390, height: 844, dpr: 3 });
    // Every text of the loading line with its time, from the page's first moment.
    await page.evaluateOnNewDocument(() => {
      window.mjLine = [];
      new MutationObserver(() => {
        const s = document.getElementById("status-text");
        if (s && (!mjLine.length || mjLine[mjLine.length - 1].text !== s.textContent))
          mjLine.push({ t: performance.now(), text: s.textContent });
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    // A link of 8 Mbit/s, so that the download takes long enough for the line to be seen climbing.
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 1e6, uploadThroughput: 1e6 });
    const responses = new Map();
    cdp.on("Network.responseReceived", (e) => {
      const headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
      responses.set(e.requestId, { url: e.response.url, status: e.response.status, headers, fromSW: e.response.fromServiceWorker });
    });
    const wire = new Map();
    cdp.on("Network.loadingFinished", (e) => wire.set(e.requestId, e.encodedDataLength));
    await page.goto(server.url + "?lang=en", { waitUntil: "load" });
    await h.firstFrame(page, 60000);

    const byFile = {};
    for (const [id, r] of responses) {
      if (!/^https?:/.test(r.url)) continue;
      const file = new URL(r.url).pathname.slice(1) || "index.html";
      if (!r.fromSW) byFile[file] = { ...r, bytes: wire.get(id) || 0 };
    }
    const raw = (f) => fs.statSync(path.join(dist, f)).size;
    const lines = [];
    let over = 0, files = 0;
    for (const f of Object.keys(byFile).sort()) {
      const r = byFile[f];
      over += r.bytes;
      files += fs.existsSync(path.join(dist, f)) ? raw(f) : 0;
      lines.push(`${f} ${(r.bytes / MB).toFixed(3)} MB ${r.headers["content-encoding"] || "as is"}`);
    }
    console.log(`     first visit: ${(over / MB).toFixed(2)} MB over the wire for ${(files / MB).toFixed(2)} MB of files (${lines.join(", ")})`);
    const main = ["index.html", "game.js", "game.wasm", "game.data"];
    h.check(main.every((f) => byFile[f] && byFile[f].headers["content-encoding"] === "br"),
            "the page, game.js, game.wasm and game.data come Brotli-encoded",
          main.map((f) => `${f}: ${byFile[f] ? byFile[f].headers["content-encoding"] || "none" : "not loaded"}`).join(", "));
    h.check(main.every((f) => byFile[f] && /accept-encoding/i.test(byFile[f].headers.vary || "")),
            "each compressed answer says it varies with Accept-Encoding");
    h.check(byFile["game.wasm"] && byFile["game.wasm"].headers["content-type"] === "application/wasm",
            "game.wasm comes as application/wasm (the browser compiles it as it streams in)");
    h.check(over < 0.4 * files, `the first visit sends less than 40 % of the files' bytes (${((100 * over) / files).toFixed(0)} %)`);

    // The line: never falling, and at 100 % (or "Starting…") only once the last of the three files is in.
    const { line, ends } = await page.evaluate(() => ({
      line: window.mjLine,
      ends: Object.fromEntries(["game.js", "game.wasm", "game.data"].map((f) => {
        const e = performance.getEntriesByName(new URL(f, location.href).href).pop();
        return [f, e ? e.responseEnd : null];
      })),
    }));
    const percents = line.map((l) => /(\d+) %/.exec(l.text)).filter(Boolean).map((m) => Number(m[1]));
    const lastIn = Math.max(...Object.values(ends));
    const early = line.filter((l) => (/100 %/.test(l.text) || /Starting/.test(l.text)) && l.t < lastIn - 20);
    h.check(Object.values(ends).every((t) => t !== null) && early.length === 0,
            `the loading line says 100 % only once game.js, game.wasm and game.data are all in (${Object.entries(ends).map(([f, t]) => `${f} at ${Math.round(t)} ms`).join(", ")})`,
          early.map((l) => `"${l.text}" at ${Math.round(l.t)} ms`).join(", "));
    h.check(percents.length >= 5 && percents.every((p, i) => i === 0 || p >= percents[i - 1]) && percents[percents.length - 1] === 100,
            `the loading line climbs to 100 % (${percents.length} steps: ${percents.slice(0, 12).join(" ")}${percents.length > 12 ? " …" : ""})`);
  } finally {
    await h.close(browser);
    server.stop();
  }
};

// A custom section at the end of a wasm module: the module stays valid and the same program, only its
// bytes differ, as after a rebuild with another library or compiler.
function appendCustomSection(file, name, payload) {
  const leb = (n) => {
    const out = [];
    do {
      let b = n & 0x7f;
      n >>>= 7;
      if (n) b |= 0x80;
      out.push(b);
    } while (n);
    return out;
  };
  const body = [...leb(name.length), ...Buffer.from(name), ...Buffer.from(payload)];
  fs.appendFileSync(file, Buffer.from([0, ...leb(body.length), ...body]));
}

cases.update = async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mj-update-"));
  fs.cpSync(dist, dir, { recursive: true });
  const server = await new h.StaticServer(dir).start();
  const browser = await h.launch();
  const build = () => /const BUILD = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1];
  // Until the page is controlled by the worker of build `id`, whose cache alone holds all 7 files.
  const settle = async (page, id, what) => {
    let state;
    for (let i = 0; i < 240; ++i) {
      state = await page.evaluate(async () => {
        const names = (await caches.keys()).filter((n) => n.startsWith("mahjong3d-"));
        const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
        return { names, files, controlled: !!navigator.serviceWorker.controller };
      });
      if (state.controlled && state.names.length === 1 && state.names[0] === "mahjong3d-" + id && state.files === 7) return;
      await h.sleep(250);
    }
    throw new Error(`${what}: ${JSON.stringify(state)}`);
  };
  try {
    const page = await h.phonePage(browser);
    await page.goto(server.url + "?lang=en", { waitUntil: "load" });
    await h.firstFrame(page, 60000);
    const first = build();
    await settle(page, first, "the first visit's service worker did not keep the build");
    const twice = ["/game.wasm", "/game.data", "/game.js"].filter((f) => server.requests.filter((r) => r === f).length !== 1);
    h.check(twice.length === 0, "a first visit downloads game.wasm, game.data and game.js once: the worker keeps the page's copies",
            "requests: " + server.requests.join(" "));

    // The new build: only game.wasm's bytes differ; the page and the worker's list are made again.
    appendCustomSection(path.join(dir, "game.wasm"), "mj-update", "rebuilt " + Date.now());
    execFileSync(path.join(h.root, "scripts/web-assets.sh"), ["--worker", dir], { stdio: ["ignore", "ignore", "inherit"] });
    const second = build();
    h.check(second !== first, `a new game.wasm alone names a new build (${first} -> ${second})`);
    const before = server.requests.length;
    // A returning player: this load still runs the old build, and the browser looks for a new worker.
    // While the game runs here, Chromium's check waits about a minute (SwiftShader keeps the page
    // busy); once the player has left the game (another page of the site) it takes a few seconds.
    await page.reload({ waitUntil: "load" });
    await h.firstFrame(page, 60000);
    await page.goto(server.url + "manifest.webmanifest", { waitUntil: "load" });
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await settle(page, second, "the new build did not replace the old one in the cache");
    const fetched = server.requests.slice(before);
    const again = fetched.filter((f) => !["/sw.js", "/game.wasm", "/index.html"].includes(f));
    h.check(fetched.includes("/game.wasm") && again.length === 0,
            `the update downloaded only what changed: ${fetched.join(" ")}`, "fetched again: " + again.join(" "));

    // The next visit runs the new build, all from the cache.
    const afterUpdate = server.requests.length;
    await page.goto(server.url + "?lang=en", { waitUntil: "load" });
    await h.firstFrame(page, 60000);
    const served = await page.evaluate(async () => {
      const bytes = await (await fetch("game.wasm")).arrayBuffer();
      return WebAssembly.Module.customSections(await WebAssembly.compile(bytes), "mj-update").length;
    });
    const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
    const fromServer = server.requests.slice(afterUpdate).filter((f) => f !== "/sw.js");
    h.check(served === 1 && controlled && fromServer.length === 0,
            "the next load runs the new game.wasm, every file from the service worker",
          `new section seen: ${served}, controlled: ${controlled}, from the server: ${fromServer.join(" ")}`);
    const d = await h.dump(page);
    h.check(d && typeof d.scene === "string", `the updated game runs (scene ${d && d.scene})`);
  } finally {
    await h.close(browser);
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
};

for (const [name, run] of Object.entries(cases)) {
  if (only && only !== name) continue;
  const t0 = Date.now();
  try {
    await run();
  } catch (e) {
    h.check(false, `${name}: ${e.message}`);
  }
  console.log(`     (${name}: ${((Date.now() - t0) / 1000).toFixed(1)} s)`);
}
console.log(h.failed() ? `${h.failed()} serving checks failed` : "serving OK");
process.exit(h.failed() ? 1 : 0);
