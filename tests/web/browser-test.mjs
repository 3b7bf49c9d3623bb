// The web build in headless Chromium, as a phone player meets it:
//   1. the page loads with its loading line, and its first frame is a picture, not a blank canvas, on a
//      canvas that fills the portrait viewport at the device pixel ratio with nothing to scroll;
//   2. menu -> level map -> level 1-1, then two real touch taps (DevTools touch events at the tiles'
//      screen points from the game's dump) remove a pair;
//   3. a reload continues that saved game with the same tiles;
//   4. two quick touch taps (start and end within one frame) remove a pair; going hidden saves
//      the level and pauses it, coming back shows the level behind its pause panel with the clock
//      stopped, Resume lets it run again, and a browser killed while hidden keeps what was saved;
//   5. navigator.language zh-TW gives the Chinese texts (en-US the English ones);
//   6. after one visit the service worker serves the whole game with the server stopped;
//   7. the menu's Settings: a language and a volume chosen there show at once and are kept across a
//      reload (the browser's storage); the Statistics open in that language.
// Driven by the same script commands as --script (Module.mjScript). Screenshots go to build-web/shots/.
//   node tests/web/browser-test.mjs [--dist DIR] [--only NAME]
// Exit code 77 (a skip for CTest) when there is no web build.
import fs from "node:fs";
import path from "node:path";
import * as h from "./lib/player.mjs";

const dist = path.resolve(h.arg("--dist", h.distDir()));
const only = h.arg("--only", "");
const shots = path.resolve(h.arg("--shots", path.join(h.root, "build-web/shots")));

if (!fs.existsSync(path.join(dist, "game.wasm")) || !fs.existsSync(path.join(dist, "index.html"))) {
  console.log(`web tests skipped: no web build in ${dist} (scripts/build-web.sh makes it)`);
  process.exit(77);
}
fs.mkdirSync(shots, { recursive: true });

// ---- steps shared by the cases ------------------------------------------------------------------

async function open(page, url) {
  await page.goto(url, { waitUntil: "load" });
  await h.firstFrame(page, 45000);
}

// From the main menu to level 1-1 the way a player goes: Play, no tutorial, the first pin of the map.
async function menuToFirstLevel(page) {
  await h.waitScene(page, "Menu");
  await h.script(page, ["click MenuGroup/Canvas/PbPlay", "wait 1"]);
  const d = await h.dump(page);
  const prompt = d.objects.find((o) => o.path === "MenuGroup/Canvas/DemoPanel/PbDemoNo" && o.active);
  if (prompt) await h.script(page, ["click MenuGroup/Canvas/DemoPanel/PbDemoNo", "wait 1"]);
  await h.waitScene(page, "LevelMap");
  await h.script(page, "wait 3");
  await closeAd(page);
  await h.script(page, "tap PushPin0");
  await h.waitScene(page, "MainGame_Paradise");
  return h.settled(page);
}

// The ad scheduler may show a full-screen (test) ad, which takes all input: a player closes it with a tap.
async function closeAd(page) {
  for (let i = 0; i < 3; ++i) {
    const d = await h.dump(page);
    const close = d.objects.find((o) => o.active && /^TestAdsCanvas\/[^/]+\/Close$/.test(o.path));
    if (!close) return;
    const p = await h.toPage(page, close.position[0], close.position[1], d.state.screenWidth, d.state.screenHeight);
    await h.touchTap(page, p.x, p.y);
    await h.script(page, "wait 0.5");
  }
  throw new Error("a full-screen ad did not close on a tap on its Close button");
}

const tileNames = (d) => new Set(d.state.tiles.map((t) => t.name));

// Two real touch taps on a free pair (see tapPairOnce); `quick` taps start and end within one of the
// game's frames. Taps used to miss now and then: the dump's point a pixel inside a tile's edge, and the
// touch reaching the game in whole CSS pixels, picked the neighbour (the pairs now go by the dump's
// firm points). Should a tap still miss (the selection mask stays where it was), the pair is tapped
// once more from a fresh dump, and the miss is printed, so that it stays visible in the test's output.
// Quick taps get no second go: the game once lost the first quick tap of a level.
async function tapAPair(page, d, quick = false) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await tapPairOnce(page, d, quick);
    } catch (e) {
      if (attempt === 3 || quick || !/removed no pair/.test(e.message)) throw e;
      console.log("note a tap was lost: " + e.message);
      await h.script(page, "wait 1");
      d = await h.settled(page);
    }
  }
}

// Two real touch taps on a free pair; Shuffle (a script click) when none is in sight. Returns the dump
// after the pair went.
async function tapPairOnce(page, d, quick) {
  const total = d.state.MakeCube.CardAmount;
  let pair = h.freePair(d);
  for (let i = 0; i < 3 && !pair; ++i) {
    await h.script(page, ["click UiPanel/MenuPanel/Canvas/ButtonReshuffle", "wait 2"]);
    d = await h.settled(page);
    pair = h.freePair(d);
  }
  if (!pair) throw new Error("no free pair in sight");
  const seen = [];
  for (const t of pair) {
    const p = await h.toPage(page, t.x, t.y, d.state.screenWidth, d.state.screenHeight);
    await h.touchTap(page, p.x, p.y, 80, { quick });
    await h.script(page, "wait 0.3");
    const m = (await h.dump(page)).objects.find((o) => o.path === "MJMask0");
    seen.push(`tap at (${p.x.toFixed(0)}, ${p.y.toFixed(0)}): mask ${m && m.active ? "at " + m.position.map((v) => v.toFixed(2)) : "hidden"}`);
  }
  for (let i = 0; i < 20; ++i) {
    const after = await h.dump(page);
    if (after.state.MakeCube.CardAmount === total - 2) return { before: d, after, pair };
    await h.sleep(200);
  }
  fs.writeFileSync(path.join(shots, "web-failed-taps.png"), await page.screenshot());
  throw new Error(`the taps on ${pair[0].name} and ${pair[1].name} removed no pair (${seen.join("; ")})`);
}

// The main menu's Continue, then the newest saved game.
async function continueSaved(page) {
  await h.waitScene(page, "Menu");
  await h.script(page, ["wait 1", "click MenuGroup/Canvas/PbContinue", "wait 1"]);
  const d = await h.dump(page);
  const entry = d.objects.find((o) => o.active && o.path === "MenuGroup/Canvas/ProgressPanel/Panel/PbProgress0");
  if (!entry) {
    const shown = d.objects.filter((o) => o.active && o.text).map((o) => o.text).join(" | ");
    throw new Error("the main menu lists no saved game; it shows: " + shown);
  }
  await h.script(page, "click MenuGroup/Canvas/ProgressPanel/Panel/PbProgress0");
  await h.waitScene(page, "MainGame_Paradise");
  return h.settled(page);
}

const exists = (d) => d.state.MakeCube.RemarkCubeExistVal;

// ---- the cases ----------------------------------------------------------------------------------

const cases = {};

cases.loads = async (server) => {
  const browser = await h.launch();
  try {
    const page = await h.phonePage(browser, { width: 360, height: 640, dpr: 2 });
    // Every text the loading line shows, from the page's first moment.
    await page.evaluateOnNewDocument(() => {
      window.mjStatusSeen = [];
      new MutationObserver(() => {
        const s = document.getElementById("status-text");
        if (s) window.mjStatusSeen.push(s.textContent);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await open(page, server.url + "?lang=en");
    const png = await page.screenshot();
    fs.writeFileSync(path.join(shots, "web-first-frame.png"), png);
    const colours = await h.colourCount(page, png);
    h.check(colours >= 100, `the first frame is a picture (${colours} colours)`);
    const seen = await page.evaluate(() => window.mjStatusSeen);
    h.check(seen.some((s) => /Loading… \d+ %/.test(s)), "the loading line counted the download", seen.join(" | "));
    const g = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return {
        w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight, vw: innerWidth, vh: innerHeight,
        dpr: devicePixelRatio, scroll: document.scrollingElement.scrollHeight,
        status: getComputedStyle(document.getElementById("status")).display,
        touch: getComputedStyle(c).touchAction,
      };
    });
    h.check(g.cw === g.vw && g.ch === g.vh, `the canvas fills the portrait viewport (${g.cw}x${g.ch} of ${g.vw}x${g.vh})`);
    h.check(g.w === g.cw * g.dpr && g.h === g.ch * g.dpr, `the canvas has a pixel per device pixel (${g.w}x${g.h} at ${g.dpr})`);
    h.check(g.scroll <= g.vh && g.touch === "none", `nothing scrolls and the browser keeps its gestures off the canvas`);
    h.check(g.status === "none", "the loading line is gone once the game shows");
    // A long press's menu and a pinch belong to the game: the page cancels them.
    const cancelled = await page.evaluate(() => {
      const e = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      return !document.getElementById("canvas").dispatchEvent(e);
    });
    h.check(cancelled, "the context menu is cancelled over the game");
  } finally {
    await h.close(browser);
  }
};

// Cases 2 to 4 share one profile: the game saved in 2 is continued in 3, hidden in 4.
cases.play = async (server) => {
  const browser = await h.launch();
  const profile = browser.userDataDir;
  let relaunched = null;
  try {
    let page = await h.phonePage(browser);
    await open(page, server.url + "?lang=en");
    let d = await menuToFirstLevel(page);
    h.check(d.state.MakeCube.CardAmount === 52 && d.state.MakeCube.CardDefAmount === 52, `level 1-1 is on the play screen with all its ${d.state.MakeCube.CardAmount} tiles`);
    const { after, pair } = await tapAPair(page, d);
    const gone = pair.every((t) => !tileNames(after).has(t.name));
    h.check(gone && after.state.MakeCube.CardAmount === 50, `two touch taps removed the pair ${pair[0].name}, ${pair[1].name}`);
    fs.writeFileSync(path.join(shots, "web-play.png"), await page.screenshot());
    // The board reshuffles itself a second after a removal that leaves no pair: the board to compare
    // with is the one after that.
    await h.script(page, "wait 1.5");
    const saved = exists(await h.dump(page));

    // 3. A reload: the page going away saves the level; Continue brings back the same board.
    const syncs = await page.evaluate(() => Module.mjStoreSyncs || 0);
    await page.reload({ waitUntil: "load" });
    await h.firstFrame(page, 45000);
    d = await continueSaved(page);
    h.check(exists(d) === saved && d.state.MakeCube.CardAmount === 50,
            `a reload continues the saved game with the same tiles (${d.state.MakeCube.CardAmount} left)`,
          `saved ${saved.replace(/0+$/, "")}\n       found ${exists(d).replace(/0+$/, "")} (store syncs before the reload: ${syncs})`);

    // 4. Hidden, then visible again: another tab in front hides this one. First a pair by quick taps,
    // each starting and ending within one of the game's frames.
    const quick = await tapAPair(page, d, true);
    h.check(quick.pair.every((t) => !tileNames(quick.after).has(t.name)), `two quick touch taps removed the pair ${quick.pair[0].name}, ${quick.pair[1].name}`);
    await h.script(page, "wait 1.5");
    const played = await h.dump(page);
    const beforeHide = await page.evaluate(() => ({ syncs: Module.mjStoreSyncs || 0, frames: Module.mjFrames }));
    const other = await browser.newPage();
    await other.bringToFront();
    await h.until(page, () => document.visibilityState === "hidden", "the page did not go hidden", 10000);
    await h.until(page, (n) => (Module.mjStoreSyncs || 0) > n, "going hidden wrote nothing to the browser's storage", 10000, beforeHide.syncs);
    const hiddenAt = await page.evaluate(() => Module.mjFrames);
    await h.sleep(1000);
    const hiddenAfter = await page.evaluate(() => Module.mjFrames);
    h.check(hiddenAfter - hiddenAt <= 2, `the game stands still while hidden (${hiddenAfter - hiddenAt} frames in 1 s)`);
    await page.bringToFront();
    await other.close();
    await h.until(page, () => document.visibilityState === "visible", "the page did not come back", 10000);
    await h.until(page, (n) => Module.mjFrames > n + 10, "the game did not run again after coming back", 10000, hiddenAfter);
    const back = await h.dump(page);
    h.check(back.scene === "MainGame_Paradise" && exists(back) === exists(played), "coming back resumes the same level");
    // Back from the background the level waits behind its pause panel, the clock stopped, until Resume.
    const pausePanel = (dd) => dd.objects.find((o) => o.path === "UiPanel/PausePanel");
    await h.script(page, "wait 1");
    const waiting = await h.dump(page);
    h.check(pausePanel(back)?.active === true && waiting.state.PlayScript.CurrentRunTime === back.state.PlayScript.CurrentRunTime,
            `coming back shows the pause panel with the clock stopped (${back.state.PlayScript.CurrentRunTime.toFixed(2)} s, then ${waiting.state.PlayScript.CurrentRunTime.toFixed(2)} s)`);
    fs.writeFileSync(path.join(shots, "web-pause.png"), await page.screenshot());
    await h.script(page, "click UiPanel/PausePanel/Canvas/ButtonResume\nwait 1");
    const resumed = await h.dump(page);
    h.check(pausePanel(resumed)?.active === false && resumed.state.PlayScript.CurrentRunTime > waiting.state.PlayScript.CurrentRunTime + 0.5,
            `Resume lets the level run again (${resumed.state.PlayScript.CurrentRunTime.toFixed(2)} s)`);
    // The tab killed while hidden (as a phone does): what the hidden page saved is there.
    const beforeKill = await h.dump(page);
    const hidePage = await browser.newPage();
    await hidePage.bringToFront();
    await h.until(page, () => document.visibilityState === "hidden", "the page did not go hidden again", 10000);
    await h.sleep(1500);
    browser.process().kill("SIGKILL");
    await h.sleep(500);
    relaunched = await h.launch({ profile });
    page = await h.phonePage(relaunched);
    await open(page, server.url + "?lang=en");
    d = await continueSaved(page);
    h.check(exists(d) === exists(beforeKill) && d.state.MakeCube.CardAmount === 48,
            `a browser killed while hidden continues the level as it was hidden (${d.state.MakeCube.CardAmount} tiles)`);
  } finally {
    await h.close(relaunched);
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
};

cases.language = async (server) => {
  const browser = await h.launch();
  try {
    for (const [language, zh, play] of [["zh-TW", true, "開始遊戲"], ["en-US", false, "PLAY"]]) {
      const page = await h.phonePage(browser, { language });
      await open(page, server.url);
      const d = await h.waitScene(page, "Menu");
      await h.script(page, "wait 1.5");
      const label = d.objects.find((o) => o.path === "MenuGroup/Canvas/PbPlay/Label");
      h.check(d.state.StartScript.LangZhFlag === zh && label && label.text === play,
              `navigator.language ${language} gives the ${zh ? "Chinese" : "English"} texts ("${label && label.text}")`);
      fs.writeFileSync(path.join(shots, zh ? "web-menu-zh.png" : "web-menu.png"), await page.screenshot());
      await page.close();
    }
  } finally {
    await h.close(browser);
  }
};

cases.offline = async (server) => {
  const browser = await h.launch();
  try {
    const page = await h.phonePage(browser);
    await open(page, server.url + "?lang=en");
    const cached = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith("mahjong3d-")));
      return { active: !!reg.active, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    h.check(cached.active && ["/game.wasm", "/game.data", "/game.js", "/index.html"].every((f) => cached.files.includes(f)),
            "after one visit the service worker keeps the whole build", cached.files.join(" "));
    await server.stop();
    const gone = await page.evaluate(() => fetch("/no-such-file", { cache: "no-store" }).then(() => "answered", () => "no server"));
    await page.goto(server.url + "?lang=zh", { waitUntil: "load" });
    await h.firstFrame(page, 45000);
    const d = await h.waitScene(page, "Menu");
    h.check(gone === "no server" && d.state.StartScript.LangZhFlag, "with the server stopped the game loads and plays from the service worker");
  } finally {
    await server.start().catch(() => {});
    await h.close(browser);
  }
};

cases.menus = async (server) => {
  const browser = await h.launch();
  const text = (d, p) => (d.objects.find((o) => o.path === p && o.active) || {}).text;
  const S = "MenuGroup/Canvas/SettingsPanel/Panel/";
  try {
    const page = await h.phonePage(browser);
    await open(page, server.url); // no ?lang: the stored choice may decide
    await h.waitScene(page, "Menu");
    await h.script(page, ["wait 0.5", "click MenuGroup/Canvas/PbSettings", "wait 0.5", `click ${S}Volume/PbLess`,
                          "wait 0.2", `click ${S}Language/PbChinese`, "wait 1"]);
    let d = await h.dump(page);
    h.check(d.state.StartScript.LangZhFlag && text(d, S + "Title") === "設定" &&
            text(d, "MenuGroup/Canvas/PbPlay/Label") === "開始遊戲",
          "choosing 中文 on the settings panel shows the menu in Chinese at once, the panel open",
          `${text(d, S + "Title")} / ${text(d, "MenuGroup/Canvas/PbPlay/Label")}`);
    fs.writeFileSync(path.join(shots, "web-settings-zh.png"), await page.screenshot());
    await page.reload({ waitUntil: "load" });
    await h.firstFrame(page, 45000);
    await h.waitScene(page, "Menu");
    await h.script(page, ["wait 0.5", "click MenuGroup/Canvas/PbSettings", "wait 0.5"]);
    d = await h.dump(page);
    h.check(d.state.StartScript.LangZhFlag && text(d, S + "Volume/Value") === "90%",
            "after a reload the settings are kept: 中文, 90 % volume", `${d.state.StartScript.LangZhFlag} ${text(d, S + "Volume/Value")}`);
    await h.script(page, [`click ${S}PbReturn`, "wait 0.5", "click MenuGroup/Canvas/PbStatistics", "wait 0.5"]);
    d = await h.dump(page);
    const P = "MenuGroup/Canvas/StatisticsPanel/Panel/";
    h.check(text(d, P + "Title") === "統計" && text(d, P + "Summary0/Value") === "0 / 203" && text(d, P + "Theme0/Name") === "春日花園",
            "the statistics panel opens in Chinese, a fresh store's counts at 0", `${text(d, P + "Title")} ${text(d, P + "Summary0/Value")}`);
    fs.writeFileSync(path.join(shots, "web-statistics-zh.png"), await page.screenshot());
  } finally {
    await h.close(browser);
  }
};

// ---- run ----------------------------------------------------------------------------------------

await h.runCases(cases, dist, only);
