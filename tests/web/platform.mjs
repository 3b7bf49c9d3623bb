// The web platform's own duties, in headless Chromium: a real touch (DevTools touch events) reaches the
// game's input, with the sound running after it; in a level one finger turns the camera, two pinch it closer, and
// the wheel and the keys zoom as on the desktop; the ads stand-in loads its banner without a thread;
// the canvas follows the viewport at the device pixel ratio through
// a rotation, and the game lays out for the new size; a browser without IndexedDB still plays, with a
// store in memory and one line on screen that says so; one without Web Audio plays silent.
//   node tests/web/platform.mjs [--dist DIR]
import * as h from "./lib/harness.mjs";

// Where a UI object's centre is in CSS pixels (the dump has drawable pixels from the bottom left).
async function cssPoint(page, d, path) {
  const o = h.object(d, path);
  const [w, hgt, dpr] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, devicePixelRatio]);
  const rect = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top];
  });
  return o && { x: rect[0] + o.position[0] / dpr, y: rect[1] + (hgt - o.position[1]) / dpr, w, hgt };
}

async function tap(page, x, y) {
  const cdp = await page.createCDPSession();
  const point = [{ x, y, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await h.sleep(80);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

const run = await h.start();
try {
  // Touch, and the sound it starts.
  {
    const page = await h.newPage(run.browser);
    await page.emulate({ viewport: { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true },
                         userAgent: await run.browser.userAgent() });
    if ((await h.open(page, run.base + "?lang=en&seed=3")) !== null) {
      await h.sleep(3500);
      const audioBefore = await page.evaluate(() => Module.mjAudio.ctx && Module.mjAudio.ctx.state);
      const d = await h.dump(page);
      const p = await cssPoint(page, d, "MenuGroup/Canvas/PbPlay");
      h.check(p !== undefined && p !== null, "the menu has its Play button");
      if (p) {
        await tap(page, p.x, p.y);
        await h.sleep(1500);
        const after = await h.dump(page);
        const panel = h.object(after, "MenuGroup/Canvas/DemoPanel");
        h.check(panel && panel.active, "a touch tap on Play opens the tutorial prompt");
        const audioAfter = await page.evaluate(() => Module.mjAudio.ctx && Module.mjAudio.ctx.state);
        h.check(audioAfter === "running", `the sound runs after the first touch (${audioBefore} before it)`);
      }
      const errors = h.consoleErrors(page);
      h.check(errors.length === 0, "no errors on the console" + (errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""));
    }
    await page.close();
  }

  // The camera in a level: a one-finger drag turns it, a pinch, the wheel and Page Down move it.
  {
    const page = await h.newPage(run.browser);
    await page.emulate({ viewport: { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true },
                         userAgent: await run.browser.userAgent() });
    if ((await h.open(page, run.base + "?lang=en&seed=7&level=1-1")) !== null) {
      await h.sleep(4000); // the camera's flight in
      const camera = async () => {
        const d = await h.dump(page);
        const c = h.object(d, "Cameras/CameraRig/Pivot/MainCamera").position;
        const p = h.object(d, "Cameras/CameraRig/Pivot").position;
        return { c, distance: Math.hypot(c[0] - p[0], c[1] - p[1], c[2] - p[2]) };
      };
      const cdp = await page.createCDPSession();
      const touch = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
      const start = await camera();
      await touch("touchStart", [{ x: 100, y: 300, id: 1 }]);
      for (let i = 1; i <= 10; i++) {
        await touch("touchMove", [{ x: 100 + i * 20, y: 300, id: 1 }]);
        await h.sleep(30);
      }
      await touch("touchEnd", []);
      await h.sleep(1500);
      const turned = await camera();
      const moved = Math.hypot(...turned.c.map((v, i) => v - start.c[i]));
      h.check(moved > 5 && Math.abs(turned.distance - start.distance) < 0.5,
              `a one-finger drag turns the camera (it moves ${moved.toFixed(1)} at the same distance)`);
      await touch("touchStart", [{ x: 250, y: 480, id: 1 }, { x: 290, y: 480, id: 2 }]);
      for (let i = 1; i <= 10; i++) {
        await touch("touchMove", [{ x: 250 - i * 15, y: 480, id: 1 }, { x: 290 + i * 15, y: 480, id: 2 }]);
        await h.sleep(30);
      }
      await touch("touchEnd", []);
      await h.sleep(1500);
      const pinched = await camera();
      h.check(pinched.distance < turned.distance - 5,
              `spreading two fingers brings the camera closer (${turned.distance.toFixed(1)} -> ${pinched.distance.toFixed(1)})`);
      await page.mouse.move(270, 480);
      await page.mouse.wheel({ deltaY: -300 });
      await h.sleep(1500);
      const wheeled = await camera();
      h.check(wheeled.distance < pinched.distance, `the wheel zooms in (${wheeled.distance.toFixed(1)})`);
      await page.keyboard.press("PageDown");
      await h.sleep(1500);
      const keyed = await camera();
      h.check(keyed.distance > wheeled.distance, `Page Down zooms out (${keyed.distance.toFixed(1)})`);
    }
    await page.close();
  }

  // The ads stand-in with its test units: the banner's load completes on the main loop.
  {
    const page = await h.newPage(run.browser);
    if ((await h.open(page, run.base + "?lang=en&seed=3&test-ads=1")) !== null &&
        (await h.waitFor(page, () => Module.mjFrames > 120, 20000, "frames"))) {
      await h.sleep(2000);
      const banner = h.object(await h.dump(page), "TestAdsCanvas/Banner");
      h.check(banner && banner.active, "the test banner loads and shows without a worker thread");
    }
    await page.close();
  }

  // The canvas at the device pixel ratio, through a rotation.
  {
    const page = await h.newPage(run.browser, 400, 800, 2);
    if ((await h.open(page, run.base + "?lang=en&seed=3")) !== null) {
      await h.sleep(3000);
      const fits = async (what) => {
        await h.sleep(500);
        const [cw, ch, rw, rh, vw, vh] = await page.evaluate(() => {
          const r = Module.canvas.getBoundingClientRect();
          return [Module.canvas.width, Module.canvas.height, r.width, r.height, innerWidth, innerHeight];
        });
        h.check(cw === Math.round(rw * 2) && ch === Math.round(rh * 2) && rh === vh,
                `${what}: the canvas is ${cw} x ${ch} pixels for ${rw} x ${rh} CSS pixels of a ${vw} x ${vh} viewport`);
        const d = await h.dump(page);
        const play = h.object(d, "MenuGroup/Canvas/PbPlay");
        h.check(play && Math.abs(play.position[0] - cw / 2) <= 1, `${what}: the menu is laid out for that width`);
      };
      await fits("portrait");
      await page.setViewport({ width: 800, height: 400, deviceScaleFactor: 2 });
      await fits("turned to landscape");
      await page.setViewport({ width: 400, height: 800, deviceScaleFactor: 2 });
      await fits("turned back");
    }
    await page.close();
  }

  // No IndexedDB: the game runs on a store in memory and says so in one line.
  {
    const page = await h.newPage(run.browser);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "indexedDB", { configurable: true, get: () => undefined });
    });
    if ((await h.open(page, run.base + "?lang=en&seed=3")) !== null) {
      await h.sleep(1000);
      const notice = await page.evaluate(() => {
        const n = document.getElementById("mj-notice");
        return n ? n.textContent : "";
      });
      h.check(/not saved/.test(notice), `without IndexedDB the page says so: "${notice}"`);
      const frames = await page.evaluate(() => Module.mjFrames);
      h.check(frames > 10, `and the game runs (${frames} frames)`);
    }
    await page.close();
  }
  // No Web Audio: the game runs silent, without an error.
  {
    const page = await h.newPage(run.browser);
    await page.evaluateOnNewDocument(() => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    });
    if ((await h.open(page, run.base + "?lang=en&seed=3&level=1-1")) !== null &&
        (await h.waitFor(page, () => Module.mjFrames > 60, 20000, "frames without audio"))) {
      const d = await h.dump(page);
      h.check(d && d.log.some((l) => /running silent/.test(l)), "without Web Audio the game runs silent and logs it");
      const errors = h.consoleErrors(page);
      h.check(errors.length === 0, "and shows no error" + (errors.length ? ": " + errors.slice(0, 3).join(" | ") : ""));
    }
    await page.close();
  }
} finally {
  await run.close();
}
process.exit(h.failed() ? 1 : 0);
