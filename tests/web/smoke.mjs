// The web build in headless Chromium: the page loads and draws a first frame that is not blank, the
// page's script hook drives the game, and going hidden or leaving the page saves the level in progress to
// the browser's storage, which a reload reads back.
//   node tests/web/smoke.mjs [--dist DIR] [--shots DIR]
import path from "node:path";
import fs from "node:fs";
import * as h from "./lib/harness.mjs";

const shots = h.option("--shots", path.join(h.root, "build-web/shots"));
fs.mkdirSync(shots, { recursive: true });
const run = await h.start();
try {
  const page = await h.newPage(run.browser);
  const t0 = Date.now();
  const first = await h.open(page, run.base + "?lang=en&seed=7");
  if (first !== null) {
    console.log(`     first frame ${Math.round(first)} ms after navigation (${Date.now() - t0} ms wall)`);
    await h.sleep(4000); // the start-up scene hands over to the menu after 1.5 s
    const png = await page.screenshot({ path: path.join(shots, "web-menu.png") });
    const n = await h.colours(page, png);
    h.check(n > 200, `the menu is drawn (${n} colours)`);
  }

  // A level, then hidden: the level in progress is saved and written back to IndexedDB.
  if ((await h.open(page, run.base + "?lang=en&seed=7&level=1-1")) !== null) {
    await h.sleep(3000);
    const before = await h.dump(page);
    h.check(before && before.scene === "MainGame_Paradise", "the page's script hook dumps the level's scene");
    await page.evaluate(() => (window.mjSyncsBefore = Module.mjStoreSyncs));
    await h.setHidden(page, true);
    if (await h.waitFor(page, () => Module.mjStoreSyncs > window.mjSyncsBefore, 10000, "written back when hidden"))
      h.check(true, "the store is written back to the browser's storage when the page goes hidden");
    // The store's file names its keys in plain text: the level in progress is in a saved slot.
    const slotSaved = () =>
      new TextDecoder("latin1").decode(Module.FS.readFile("/data/prefs.sqlite3")).includes("RecordProgressVal");
    h.check(await page.evaluate(slotSaved), "going hidden saved the level in progress");
    await h.setHidden(page, false);

    // A reload reads the saved slot back from IndexedDB; the URL's script (input only) runs there.
    const url = run.base + "?lang=en&seed=7&script=" + encodeURIComponent("wait 3;click MenuGroup/Canvas/PbPlay;wait 1");
    if ((await h.open(page, url)) !== null &&
        (await h.waitFor(page, () => Module.mjScriptDone && Module.mjFrames > 10, 30000, "the URL's script"))) {
      const after = await h.dump(page);
      const demo = h.object(after, "MenuGroup/Canvas/DemoPanel");
      h.check(after.scene === "LevelMap" || (demo && demo.active), "the URL's script runs in the reloaded game");
      h.check(await page.evaluate(slotSaved), "the saved slot came back from the browser's storage");
    }
  }
  // Leaving the page (pagehide, no visibilitychange first) saves the level in progress too.
  {
    const context = await run.browser.createBrowserContext(); // its own, empty storage
    const other = await context.newPage();
    await other.setViewport({ width: 540, height: 960 });
    if ((await h.open(other, run.base + "?lang=en&seed=7&level=1-1")) !== null) {
      await h.sleep(3000);
      await other.goto(run.base + "manifest.webmanifest");
      if ((await h.open(other, run.base + "?lang=en&seed=7")) !== null)
        h.check(await other.evaluate(() => new TextDecoder("latin1").decode(Module.FS.readFile("/data/prefs.sqlite3"))
                                             .includes("RecordProgressVal")),
                "leaving the page saved the level in progress");
    }
    await context.close();
  }
  // A page option the game refuses is said on the loading line, not left "Starting…" for ever. The
  // game's page closes first: a second tab would wait for the store it holds.
  await page.close();
  {
    const bad = await h.newPage(run.browser);
    await bad.goto(run.base + "?lang=en&level=9-9", { waitUntil: "load" });
    const line = () => document.getElementById("status-text").textContent;
    if (await h.waitFor(bad, () => document.getElementById("status-text").textContent.includes("9-9"), 30000,
                        "the refused level's line"))
      h.check(true, "a level the game does not have is refused on the loading line: " + (await bad.evaluate(line)));
    await bad.close();
  }
  const errors = h.consoleErrors(page);
  h.check(errors.length === 0, "no errors on the console" + (errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""));
} finally {
  await run.close();
}
process.exit(h.failed() ? 1 : 0);
