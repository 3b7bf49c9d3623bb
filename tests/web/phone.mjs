// The web build in a phone's hands, in headless Chromium emulating a 390 x 844 phone with touch:
//   1. with a notch and a home bar (safe-area insets of 47 and 34 CSS pixels) the canvas, and so the
//      game's top bar and bottom bar, stays inside them; a screenshot goes to build-web/shots/;
//   2. a finger's move of some CSS pixels turns the view alike at 1 and at 3 device pixels per CSS pixel;
//   3. the browser's back is the game's back key: it leaves the level map for the menu and the page
//      stays; from the main menu it leaves the game for the page before;
//   4. turned on its side the phone says "Turn your phone upright" (in Chinese with ?lang=zh);
//   5. a pair vibrates (navigator.vibrate), the sound turned off silences it (a blocked pick's vibration
//      is the same path, checked headless); the Undo button puts the pair back and Ctrl+Y takes it again.
//   node tests/web/phone.mjs [--dist DIR]
import fs from "node:fs";
import path from "node:path";
import * as h from "./lib/player.mjs";

const dist = path.resolve(h.arg("--dist", h.distDir()));
const shots = path.join(h.root, "build-web/shots");
if (!fs.existsSync(path.join(dist, "game.wasm"))) {
  console.log(`web tests skipped: no web build in ${dist}`);
  process.exit(77);
}
fs.mkdirSync(shots, { recursive: true });

const server = await new h.StaticServer(dist).start();
const browser = await h.launch();
try {
  // 1. Safe-area insets.
  {
    const page = await h.phonePage(browser, { width: 390, height: 844, dpr: 3 });
    const cdp = await page.createCDPSession();
    let emulated = true;
    try {
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    } catch (e) {
      emulated = false;
      console.log("skip  this Chromium cannot emulate safe-area insets: " + e.message);
    }
    if (emulated) {
      await page.goto(server.url + "?lang=en&seed=7&level=1-1", { waitUntil: "load" });
      await h.firstFrame(page, 45000);
      await h.script(page, "wait 4");
      const r = await page.evaluate(() => {
        const b = document.getElementById("canvas").getBoundingClientRect();
        return { top: b.top, bottom: b.bottom, height: b.height, vh: innerHeight, pw: Module.canvas.height };
      });
      h.check(r.top >= 47 && r.bottom <= r.vh - 34 && r.height >= r.vh - 47 - 34 - 1,
              `the canvas stands between the insets (${r.top} to ${r.bottom} of ${r.vh})`);
      const d = await h.dump(page);
      const h0 = d.state.screenHeight;
      // The HUD's top and bottom rows are inside the canvas, so inside the insets.
      const hud = d.objects.filter((o) => o.active && /^UiPanel\/MenuPanel\/Canvas\/Button/.test(o.path));
      h.check(hud.length > 0 && hud.every((o) => o.position[1] > 0 && o.position[1] < h0),
              `the play screen's buttons lie inside the canvas (${hud.length} buttons)`);
      fs.writeFileSync(path.join(shots, "web-phone-insets.png"), await page.screenshot());
    }
    await page.close();
  }

  // 2. The turn of one finger movement at 1 and 3 device pixels per CSS pixel: the rig's yaw input that a
  // move of 12 CSS pixels sets (the rig turns by it every frame until the finger moves again or lifts).
  {
    const inputs = {};
    for (const dpr of [1, 3]) {
      const page = await h.phonePage(browser, { width: 390, height: 844, dpr });
      await page.goto(server.url + "?lang=en&seed=7&level=1-1", { waitUntil: "load" });
      await h.firstFrame(page, 45000);
      await h.settled(page);
      const cdp = await page.createCDPSession();
      const send = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
      await send("touchStart", [{ x: 120, y: 560, id: 1 }]);
      await h.script(page, "wait 0.3");
      // A move counts when its pace (per 1/60 s) is inside the drag's window: a frame slowed past a
      // quarter second by a loaded machine makes 12 pixels too slow a move, so such a move is tried again.
      inputs[dpr] = 0;
      for (let i = 1; i <= 4 && !inputs[dpr]; ++i) {
        await send("touchMove", [{ x: 120 + 12 * i, y: 560, id: 1 }]);
        await h.script(page, "wait 0.1");
        inputs[dpr] = (await h.dump(page)).state.Rig.RotXVal;
        if (!inputs[dpr]) console.log(`note a 12-pixel move at DPR ${dpr} was not taken (try ${i})`);
      }
      await send("touchEnd", []);
      await cdp.detach();
      await page.close();
    }
    const ratio = inputs[3] / inputs[1];
    h.check(inputs[1] > 0 && ratio > 0.95 && ratio < 1.05,
            `12 CSS pixels give the rig a yaw input of ${inputs[1].toFixed(3)} at DPR 1 and ${inputs[3].toFixed(3)} at DPR 3`);
  }

  // 3. The browser's back.
  {
    const page = await h.phonePage(browser, { width: 390, height: 844, dpr: 1 });
    await page.goto("about:blank");
    await page.goto(server.url + "?lang=en&seed=7&scene=LevelMap", { waitUntil: "load" });
    await h.firstFrame(page, 45000);
    await h.waitScene(page, "LevelMap").catch((e) => h.check(false, "the level map opens", e.message));
    await h.script(page, "wait 1");
    await page.evaluate(() => history.back());
    const toMenu = await h.waitScene(page, "Menu").then(() => true, (e) => h.check(false, "the main menu opens", e.message));
    h.check(toMenu && page.url().startsWith(server.url), "back on the level map opens the main menu, and the page stays");
    await h.script(page, "wait 1");
    await page.evaluate(() => history.back()).catch(() => {});
    let left = false;
    for (let i = 0; i < 40 && !left; ++i) {
      await h.sleep(250);
      left = page.url() === "about:blank";
    }
    h.check(left, "back on the main menu leaves the game for the page before it", page.url());
    await page.close();
  }

  // 4. Landscape.
  for (const [lang, line] of [["en", "Turn your phone upright"], ["zh", "請把手機轉成直向"]]) {
    const page = await h.phonePage(browser, { width: 844, height: 390, dpr: 3 });
    await page.goto(server.url + "?lang=" + lang, { waitUntil: "load" });
    await h.firstFrame(page, 45000);
    const u = await page.evaluate(() => {
      const e = document.getElementById("upright");
      const r = e.getBoundingClientRect();
      const c = document.getElementById("canvas").getBoundingClientRect();
      return { shown: getComputedStyle(e).display !== "none", text: e.textContent, right: r.right, canvasLeft: c.left };
    });
    h.check(u.shown && u.text === line && u.right <= u.canvasLeft + 1,
            `on its side the phone says "${u.text}" beside the game (${lang})`);
    if (lang === "en") fs.writeFileSync(path.join(shots, "web-phone-landscape.png"), await page.screenshot());
    await page.close();
  }

  // 5. Vibrations, with the sound on and off: a pair removed by two touch taps.
  for (const sound of [true, false]) {
    const page = await h.phonePage(browser, { width: 390, height: 844, dpr: 1 });
    await page.evaluateOnNewDocument(() => {
      window.mjVibrations = [];
      Object.defineProperty(navigator, "vibrate", { configurable: true, value: (ms) => (window.mjVibrations.push(ms), true) });
    });
    await page.goto(server.url + "?lang=en&seed=7&level=1-1", { waitUntil: "load" });
    await h.firstFrame(page, 45000);
    let d = await h.settled(page);
    if (!sound) d = (await h.script(page, ["click UiPanel/MenuPanel/Canvas/ButtonSoundOn", "wait 0.5"]), await h.dump(page));
    // Under load the camera may still settle, or the current area show no pair in sight: look again,
    // and after a reshuffle.
    let pair = h.freePair(d);
    for (let i = 0; i < 3 && !pair; ++i) {
      if (i > 0) await h.script(page, ["click UiPanel/MenuPanel/Canvas/ButtonReshuffle", "wait 2"]);
      d = await h.settled(page);
      pair = h.freePair(d);
    }
    if (!h.check(pair, "level 1-1 shows a free pair")) {
      await page.close();
      continue;
    }
    for (const t of pair) {
      const p = await h.toPage(page, t.x, t.y, d.state.screenWidth, d.state.screenHeight);
      await h.touchTap(page, p.x, p.y);
      await h.script(page, "wait 0.4");
    }
    await h.script(page, "wait 1");
    const after = await h.dump(page);
    const vib = await page.evaluate(() => window.mjVibrations);
    const gone = after.state.MakeCube.CardAmount === d.state.MakeCube.CardAmount - 2;
    if (sound) {
      h.check(gone && vib.join(",") === "15", `a pair vibrates 15 ms (${gone ? "taken" : "not taken"}; ${vib.join(",")})`);
      // The Undo button puts the pair back, faces and all, and Ctrl+Y takes it again.
      await h.script(page, ["click UiPanel/MenuPanel/Canvas/ButtonUndo", "wait 1"]);
      const back = await h.dump(page);
      const board = (x) => JSON.stringify(x.state.tiles.map((t) => [t.name, t.face]).sort());
      h.check(board(back) === board(d) && back.state.MakeCube.RemarkCubeExistVal === d.state.MakeCube.RemarkCubeExistVal,
              "Undo puts the pair back with its faces, as it was");
      await h.script(page, ["key Ctrl+Y", "wait 1.5"]);
      const again = await h.dump(page);
      h.check(board(again) === board(after), "Ctrl+Y takes the pair again");
    }
    else h.check(gone && vib.length === 0, `with the sound off a pair does not vibrate (${gone ? "taken" : "not taken"}; ${vib.join(",")})`);
    await page.close();
  }
} finally {
  await h.close(browser);
  await server.stop();
}
process.exit(h.failed() ? 1 : 0);
