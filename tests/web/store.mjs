// The web build's store and the page's own hooks, in headless Chromium:
//   tabs     two tabs of one browser share one store: the second waits and offers to play there; taking
//            over stops the first, which saves before it lets go; neither tab's saved game is lost, and
//            the first writes nothing once it has let go;
//   notices  a write that IndexedDB and localStorage both refuse is said on the page, in the display
//            language, as is a browser without IndexedDB; each line fits a 360 px screen;
//   links    a link's script drives input only (no dump over the store, no screenshot, no quit), a hook
//            call writes only under /tmp/ and a script over 1 MB is refused before it reaches the game,
//            and an unknown ?scene= is said on the loading line;
//   lasting  lasting storage is asked for once a level is won, not before (it wins level 1-1 by touch
//            taps and drags, about 70 s).
//   node tests/web/store.mjs [--dist DIR] [--only NAME] [--shots DIR]
// Exit code 77 (a skip for CTest) when there is no web build.
import fs from "node:fs";
import path from "node:path";
import * as h from "./lib/player.mjs";

const dist = path.resolve(h.arg("--dist", h.distDir()));
const only = h.arg("--only", "");
const shots = path.resolve(h.arg("--shots", path.join(h.root, "build-web/shots")));
if (!fs.existsSync(path.join(dist, "game.wasm"))) {
  console.log(`web tests skipped: no web build in ${dist} (scripts/build-web.sh makes it)`);
  process.exit(77);
}
fs.mkdirSync(shots, { recursive: true });

// Removes a free pair with two touch taps on their firm points; returns the dump after it went. A pair
// whose tap misses (now and then one does, as in browser-test.mjs) is left for another one.
async function removePair(page) {
  const missed = new Set();
  for (let attempt = 1; ; ++attempt) {
    const seen = await h.pairInSight(page, await h.settled(page), missed);
    let d = seen.d;
    const total = d.state.MakeCube.CardAmount;
    const pair = seen.pair;
    if (!pair) throw new Error("no free pair in sight");
    for (const t of pair) {
      const p = await h.toPage(page, t.x, t.y, d.state.screenWidth, d.state.screenHeight);
      await h.touchTap(page, p.x, p.y);
      await h.script(page, "wait 0.3");
    }
    await h.script(page, "wait 1.5");
    d = await h.dump(page);
    if (d.state.MakeCube.CardAmount === total - 2) return d;
    if (attempt === 3) throw new Error(`the taps on ${pair[0].name}, ${pair[1].name} removed no pair`);
    console.log(`note a tap was lost (${pair[0].name}, ${pair[1].name})`);
    missed.add(h.pairKey(pair));
  }
}

// The main menu's Continue, then the newest saved game: the number of tiles it has.
async function continueSaved(page) {
  await h.waitScene(page, "Menu");
  await h.script(page, ["wait 1", "click MenuGroup/Canvas/PbContinue", "wait 1"]);
  const d = await h.dump(page);
  if (!d.objects.find((o) => o.active && o.path === "MenuGroup/Canvas/ProgressPanel/Panel/PbProgress0")) return 0;
  await h.script(page, "click MenuGroup/Canvas/ProgressPanel/Panel/PbProgress0");
  await h.waitScene(page, "MainGame_Paradise");
  return (await h.settled(page)).state.MakeCube.CardAmount;
}

const state = (page) => page.evaluate(() => Module.mjStoreState);
const panelText = (page) => page.evaluate(() => {
  const t = document.getElementById("mj-tab-text");
  return t && document.getElementById("mj-tab").getBoundingClientRect().height > 0 ? t.textContent : "";
});

const cases = {};

cases.tabs = async (server) => {
  const browser = await h.launch();
  try {
    // Tab A plays level 1-1 and removes a pair; it holds the store.
    const a = await h.phonePage(browser, { width: 390, height: 844 });
    await a.goto(server.url + "?lang=en&seed=5&level=1-1", { waitUntil: "load" });
    await h.firstFrame(a, 45000);
    h.check((await state(a)) === "holding", "the first tab holds the store");
    await removePair(a);

    // Tab B: the game does not start there; one line says why and offers to play there.
    const b = await h.phonePage(browser, { width: 390, height: 844, dpr: 2, language: "zh-TW" });
    await b.goto(server.url + "?seed=5", { waitUntil: "load" });
    await h.until(b, () => document.getElementById("mj-tab-play"), "no line in the second tab", 20000);
    await h.sleep(1000);
    const line = await panelText(b);
    const waiting = await b.evaluate(() => ({ frames: Module.mjFrames || 0, state: Module.mjStoreState,
                                              status: getComputedStyle(document.getElementById("status")).visibility }));
    h.check(line === "遊戲已在另一個分頁開啟。" && waiting.frames === 0 && waiting.state === "waiting" && waiting.status === "hidden",
            `the second tab waits and says so in its language ("${line}", ${waiting.frames} frames, loading line ${waiting.status})`);
    fs.writeFileSync(path.join(shots, "web-second-tab.png"), await b.screenshot());

    // B takes over: A saves the level as it stands, writes it and stops; B starts with it.
    const aSyncs = await a.evaluate(() => Module.mjStoreSyncs);
    await b.click("#mj-tab-play");
    await h.firstFrame(b, 45000);
    await h.until(a, () => Module.mjStoreState === "released", "the first tab did not let go", 10000);
    const aFrames = await a.evaluate(() => Module.mjFrames);
    await h.sleep(1000);
    const aAfter = await a.evaluate(() => ({ frames: Module.mjFrames, syncs: Module.mjStoreSyncs }));
    const aLine = await panelText(a);
    h.check(aLine === "The game is now open in another tab." && aAfter.frames === aFrames && aAfter.syncs === aSyncs + 1,
            `the first tab saved once, stopped and says so ("${aLine}", ${aAfter.frames - aFrames} frames in 1 s)`);
    const tilesB = await continueSaved(b);
    h.check(tilesB === 50, `the second tab continues the first tab's level as it was left (${tilesB} tiles)`);

    // B plays on; A, hidden and shown again, writes nothing over it; B closes (and saves).
    await removePair(b);
    await b.evaluate(() => (window.mjKept = localStorage.getItem("mahjong3d-store")));
    for (const hidden of [true, false]) {
      await a.evaluate((hid) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hid });
        document.dispatchEvent(new Event("visibilitychange"));
        window.dispatchEvent(new PageTransitionEvent(hid ? "pagehide" : "pageshow"));
      }, hidden);
    }
    await h.sleep(500);
    const aHidden = await a.evaluate(() => ({ syncs: Module.mjStoreSyncs, kept: localStorage.getItem("mahjong3d-store") }));
    h.check(aHidden.syncs === aSyncs + 1 && aHidden.kept === (await b.evaluate(() => window.mjKept)),
            "the released tab writes nothing when it is hidden or leaves");
    await b.close({ runBeforeUnload: true });

    // A third tab: the lock is free, and the store holds what B saved last.
    const c = await h.phonePage(browser);
    await c.goto(server.url + "?lang=en&seed=5", { waitUntil: "load" });
    await h.firstFrame(c, 45000);
    const tilesC = await continueSaved(c);
    h.check((await state(c)) === "holding" && tilesC === 48, `a third tab starts at once with the last tab's saved level (${tilesC} tiles)`);

    // A's own "Play here" takes the store back at once: C lets go.
    await a.bringToFront();
    await a.click("#mj-tab-play");
    await h.until(c, () => Module.mjStoreState === "released", "the third tab did not let go", 15000);
    await h.firstFrame(a, 45000);
    h.check((await state(a)) === "holding" && (await panelText(c)) === "The game is now open in another tab.",
            "the first tab's Play here reloads it and takes the store back at once");
    const errors = [a, c].flatMap((p) => p.logs.filter((l) => /^error|pageerror/.test(l)));
    h.check(errors.length === 0, "no errors on the consoles", errors.slice(0, 3).join(" | "));
  } finally {
    await h.close(browser);
  }
};

// Each line on a 360 px screen: one line, nothing cut.
async function noticeOf(page) {
  return page.evaluate(() => {
    const n = document.getElementById("mj-notice");
    if (!n) return null;
    const lineHeight = parseFloat(getComputedStyle(n).lineHeight);
    return { text: n.textContent, oneLine: n.clientHeight <= lineHeight * 1.5 + 8, cut: n.scrollWidth > n.clientWidth,
             width: n.getBoundingClientRect().width };
  });
}

cases.notices = async (server) => {
  const browser = await h.launch();
  try {
    const refused = {
      en: "Progress could not be saved: storage is full.",
      zh: "進度無法儲存：儲存空間已滿。",
    };
    for (const lang of ["en", "zh"]) {
      // IndexedDB and localStorage refuse every write from the page's first write on.
      const page = await h.phonePage(browser, { width: 360, height: 640, dpr: 2 });
      await page.goto(server.url + `?lang=${lang}&seed=3&level=1-1`, { waitUntil: "load" });
      await h.firstFrame(page, 45000);
      await h.settled(page);
      h.check((await noticeOf(page)) === null, `${lang}: no line while the store is written`);
      await page.evaluate(() => {
        const full = () => {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
        IDBObjectStore.prototype.put = full;
        Storage.prototype.setItem = full;
      });
      await h.script(page, ["pause", "wait 0.5", "resume", "wait 0.5"]);
      await h.until(page, () => document.getElementById("mj-notice"), `${lang}: no line for the refused write`, 10000);
      const n = await noticeOf(page);
      h.check(n.text === refused[lang] && n.oneLine && !n.cut,
              `${lang}: a refused write is said in one line at 360 px ("${n.text}", ${n.width} px)`);
      if (lang === "en") fs.writeFileSync(path.join(shots, "web-not-saved.png"), await page.screenshot());
      await page.close();
    }
    // No IndexedDB at all: the store lives in memory, and the line says so in the display language.
    for (const [lang, line] of [["zh", "此瀏覽器不會保存進度。"], ["en", "Progress is not saved in this browser."]]) {
      const page = await h.phonePage(browser, { width: 360, height: 640, dpr: 2 });
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, "indexedDB", { configurable: true, get: () => undefined });
      });
      await page.goto(server.url + `?lang=${lang}&seed=3`, { waitUntil: "load" });
      await h.firstFrame(page, 45000);
      const n = await noticeOf(page);
      h.check(n && n.text === line && n.oneLine && !n.cut, `${lang}: without IndexedDB one line says so at 360 px ("${n && n.text}")`);
      await page.close();
    }
  } finally {
    await h.close(browser);
  }
};

const storeIntact = (page) => page.evaluate(() => {
  try {
    return new TextDecoder("latin1").decode(Module.FS.readFile("/data/prefs.sqlite3").subarray(0, 15)) === "SQLite format 3";
  } catch (e) {
    return false;
  }
});

cases.links = async (server) => {
  const browser = await h.launch();
  try {
    // Links that would write over the store, take a screenshot there or end the game: refused whole.
    for (const bad of ["wait 2;dump /data/prefs.sqlite3", "wait 1;screenshot /data/prefs.sqlite3", "wait 1;quit"]) {
      const page = await h.phonePage(browser);
      await page.goto(server.url + "?lang=en&seed=3&script=" + encodeURIComponent(bad), { waitUntil: "load" });
      await h.firstFrame(page, 45000);
      await h.sleep(3000);
      const r = await page.evaluate(() => ({ frames: Module.mjFrames, reports: Module.mjReports || [] }));
      await h.sleep(500);
      const later = await page.evaluate(() => Module.mjFrames);
      h.check(later > r.frames && (await storeIntact(page)) && r.reports.some((l) => /drives input only/.test(l)),
              `the link "${bad}" is refused, the store is whole and the game runs (${r.reports[0]})`);
      await page.close();
    }
    // A link that drives input runs.
    {
      const page = await h.phonePage(browser);
      await page.goto(server.url + "?lang=en&seed=3&script=" + encodeURIComponent("wait 3;click MenuGroup/Canvas/PbPlay;wait 1"),
                      { waitUntil: "load" });
      await h.firstFrame(page, 45000);
      await h.until(page, () => Module.mjScriptDone && Module.mjFrames > 60, "the input link did not run", 30000);
      const d = await h.dump(page);
      const opened = d.scene === "LevelMap" || d.objects.some((o) => o.path === "MenuGroup/Canvas/DemoPanel" && o.active);
      h.check(opened, "a link's input commands run (Play was clicked)");
      // The hook: files under /tmp/ only, and a script over 1 MB refused before the game sees it.
      const hook = await page.evaluate(() => {
        const before = Module.mjFrames;
        return {
          store: Module.mjScript("dump /data/prefs.sqlite3"),
          dotdot: Module.mjScript("screenshot /tmp/../data/prefs.sqlite3"),
          tmp: Module.mjScript("dump /tmp/ok.json"),
          long: Module.mjScript("wait 0\n".repeat(200000)), // 1.4 M characters
          before,
        };
      });
      await h.sleep(1000);
      const after = await page.evaluate(() => ({ frames: Module.mjFrames, tmp: Module.FS.analyzePath("/tmp/ok.json").exists }));
      h.check(hook.store === 1 && hook.dotdot === 1 && hook.tmp === 0 && after.tmp && (await storeIntact(page)),
              "the hook's dump and screenshot write under /tmp/ only");
      h.check(hook.long === 1 && after.frames > hook.before + 10, `a 1.4 M character script is refused and the game draws on (${after.frames - hook.before} frames)`);
      await page.close();
    }
    // An unknown scene is said on the loading line.
    {
      const page = await h.phonePage(browser);
      await page.goto(server.url + "?lang=en&scene=Nope", { waitUntil: "load" });
      await h.until(page, () => /Nope/.test(document.getElementById("status-text").textContent), "no line for ?scene=Nope", 30000);
      const line = await page.evaluate(() => document.getElementById("status-text").textContent);
      h.check(/could not start/.test(line), `?scene=Nope is said on the loading line ("${line}")`);
      await page.close();
    }
  } finally {
    await h.close(browser);
  }
};

cases.lasting = async (server) => {
  const browser = await h.launch();
  let page = null;
  try {
    page = await h.phonePage(browser);
    // Counts the requests; "not yet lasting", so that a request is needed.
    await page.evaluateOnNewDocument(() => {
      window.mjPersistCalls = 0;
      const storage = navigator.storage;
      const persist = storage.persist.bind(storage);
      storage.persisted = () => Promise.resolve(false);
      storage.persist = () => {
        window.mjPersistCalls++;
        return persist();
      };
    });
    await page.goto(server.url + "?lang=en&seed=3&level=1-1", { waitUntil: "load" });
    await h.firstFrame(page, 45000);
    let d = await removePair(page);
    await h.script(page, ["pause", "wait 0.5", "resume", "wait 0.5"]); // the level saved: a store write
    const before = await page.evaluate(() => ({ calls: window.mjPersistCalls, syncs: Module.mjStoreSyncs }));
    h.check(before.calls === 0 && before.syncs > 0, `no request for lasting storage before a level is won (${before.syncs} writes)`);
    // Back from the pause the game shows its pause panel: its Resume, or the taps below land on its buttons.
    await h.script(page, ["click UiPanel/PausePanel/Canvas/ButtonResume", "wait 1"]);
    d = await h.dump(page);
    // Pairs until the level is won. The camera turns to bring a free pair into sight (a free tile may
    // face away); a cleared stack is left by a tap on another one; a pair whose taps missed is left for
    // another (or for a turned view). Eight tries in a row that remove nothing end the loop.
    const missed = new Set();
    for (let i = 0, idle = 0; d.state.MakeCube.CardAmount > 0; ++i) {
      if (idle === 8) throw new Error(`no pair removed in ${idle} tries in a row (${d.state.MakeCube.CardAmount} tiles left)`);
      const total = d.state.MakeCube.CardAmount;
      const area = d.state.MakeCube.TouchLocShape;
      if (!d.state.tiles.some((t) => t.area === area)) {
        const others = d.state.tiles.filter((t) => t.inSight).sort((x, y) => y.firm - x.firm);
        const other = others[i % Math.max(1, others.length)];
        if (other) {
          const p = await h.toPage(page, other.x, other.y, d.state.screenWidth, d.state.screenHeight);
          await h.touchTap(page, p.x, p.y);
        } else {
          await h.touchDrag(page, 200, 700, 110, 0);
        }
        await h.script(page, "wait 2.5");
        d = await h.dump(page);
        ++idle;
        continue;
      }
      const seen = await h.pairInSight(page, d, missed);
      d = seen.d;
      if (!seen.pair) {
        await h.script(page, ["click UiPanel/MenuPanel/Canvas/ButtonReshuffle", "wait 2"]);
        d = await h.dump(page);
        ++idle;
        continue;
      }
      for (const t of seen.pair) {
        const p = await h.toPage(page, t.x, t.y, d.state.screenWidth, d.state.screenHeight);
        await h.touchTap(page, p.x, p.y);
        await h.script(page, "wait 0.2");
      }
      await h.script(page, "wait 0.4");
      d = await h.dump(page);
      if (d.state.MakeCube.CardAmount < total) {
        idle = 0;
        missed.clear();
      } else {
        ++idle;
        missed.add(h.pairKey(seen.pair));
      }
    }
    h.check(d.state.MakeCube.CardAmount === 0, `level 1-1 is won (${d.state.MakeCube.CardAmount} tiles left)`);
    await h.until(page, () => window.mjPersistCalls > 0, "no request for lasting storage after the win", 10000).catch(() => {});
    const after = await page.evaluate(() => ({ calls: window.mjPersistCalls, answer: Module.mjLastingStorage }));
    h.check(after.calls === 1 && /granted|refused/.test(after.answer),
            `the won level asks once for lasting storage (the browser answered: ${after.answer})`);
  } catch (e) {
    if (page) console.log(page.logs.slice(-8).join("\n"), await page.evaluate(() => [Module.mjFrames, Module.mjScriptDone, Module.mjStoreState]).catch(() => ""));
    throw e;
  } finally {
    await h.close(browser);
  }
};

await h.runCases(cases, dist, only);
