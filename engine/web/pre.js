// The page side of the web platform (engine/web/WebPlatform.h), run before the game's module starts.
// What a page or a test can use:
//   URL parameters lang=en|zh, level=T-N, style=0|1|2, scene=NAME, seed=N, verbose=1, test-ads=1 (as the command
//   line's options) and script=COMMANDS (the --script commands, separated by ";" or line breaks);
//   Module.mjScript("tap MJ:...") queues more commands (0: taken, 1: refused, reason on the console);
//   Module.mjFrames, Module.mjScriptDone, Module.mjFirstFrameMs, Module.mjReports, Module.mjStoreSyncs;
//   the events "mj-started" and "mj-first-frame" on window.
// The canvas is the element with id "canvas"; one is made when the page has none.

(function () {
  const params = new URLSearchParams(location.search);
  const args = ["--data-dir", "/data"];
  for (const name of ["lang", "level", "style", "scene", "seed"]) {
    const v = params.get(name);
    if (v !== null && v !== "") args.push("--" + name, v);
  }
  for (const flag of ["verbose", "test-ads"]) if (params.get(flag)) args.push("--" + flag);
  Module["arguments"] = args;
  Module["mjUrlScript"] = params.get("script") || "";

  let canvas = document.getElementById("canvas");
  if (!canvas) {
    canvas = document.createElement("canvas");
    canvas.id = "canvas";
    canvas.style.cssText = "position:fixed;left:0;top:0;width:100vw;height:100vh;display:block;touch-action:none";
    document.body.appendChild(canvas);
  }
  // No menu from a long press or a right click over the game.
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  Module["canvas"] = canvas;

  // One line of text over the game.
  Module["mjShowNotice"] = function (line) {
    let box = document.getElementById("mj-notice");
    if (!box) {
      box = document.createElement("div");
      box.id = "mj-notice";
      box.setAttribute("role", "status");
      box.style.cssText =
        "position:fixed;left:0;right:0;top:env(safe-area-inset-top,0px);padding:4px 8px;font:14px sans-serif;color:#fff;" +
        "background:rgba(120,20,20,0.85);text-align:center;white-space:nowrap;overflow:hidden;" +
        "text-overflow:ellipsis;pointer-events:none;z-index:10";
      document.body.appendChild(box);
    }
    box.textContent = line;
  };

  // The store's folder lives in IndexedDB: loaded before main, written back after each change.
  Module["preRun"] = [].concat(Module["preRun"] || []);
  Module["preRun"].push(function () {
    FS.mkdir("/data");
    let finished = false;
    const finish = (problem) => {
      if (finished) return;
      finished = true;
      if (problem) Module["mjStorageProblem"] = String(problem);
      removeRunDependency("mj-store");
    };
    addRunDependency("mj-store");
    // Without IndexedDB (some private modes, some embedded browsers) IDBFS would abort the program.
    let idb = null;
    try {
      idb = window.indexedDB;
    } catch (e) {}
    if (!idb) {
      finish("this browser offers no IndexedDB");
      return;
    }
    try {
      FS.mount(IDBFS, {}, "/data");
    } catch (e) {
      finish("no IndexedDB (" + e + ")");
      return;
    }
    // A browser whose storage never answers must not hold the game back.
    setTimeout(() => finish("the browser's storage did not answer"), 5000);
    FS.syncfs(true, (err) => {
      if (!err) restoreStoreSnapshot();
      finish(err ? "the browser's storage could not be read (" + err + ")" : null);
      if (Module["mjStoreRestored"]) Module["mjSyncStore"]();
    });
  });

  // A page that goes away (a reload, a closed tab) cannot wait for IndexedDB, whose writes finish
  // later: what the game saved as the page went hidden would be lost. So the store's file as it
  // stands then is also kept in localStorage, which writes at once, until a later write to IndexedDB
  // holds it; at the next start a copy still kept is newer than IndexedDB's and takes its place.
  const snapshotKey = "mahjong3d-store";
  const storeFile = "/data/prefs.sqlite3";
  let snapshots = 0;
  Module["mjSnapshotStore"] = function () {
    if (Module["mjStorageProblem"]) return;
    try {
      const bytes = FS.readFile(storeFile);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      localStorage.setItem(snapshotKey, btoa(text));
      snapshots++;
    } catch (e) {
      // No store file yet, or no room in localStorage: IndexedDB alone, as before.
    }
  };
  function restoreStoreSnapshot() {
    let kept = null;
    try {
      kept = localStorage.getItem(snapshotKey);
    } catch (e) {}
    if (!kept) return;
    try {
      const text = atob(kept);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      FS.writeFile(storeFile, bytes);
      Module["mjStoreRestored"] = true;
      console.log("mahjong3d: the store saved as the page went away was restored (" + bytes.length + " bytes)");
    } catch (e) {
      console.error("mahjong3d: the store saved as the page went away could not be restored: " + e);
    }
  }

  let syncing = false, again = false;
  Module["mjStoreSyncs"] = 0;
  Module["mjSyncStore"] = function () {
    if (Module["mjStorageProblem"]) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    const snapshotsBefore = snapshots;
    FS.syncfs(false, (err) => {
      syncing = false;
      Module["mjStoreSyncs"]++;
      if (err) console.error("mahjong3d: saving to the browser's storage failed: " + err);
      // IndexedDB now holds all that a kept copy held, unless one was taken meanwhile.
      else if (snapshots === snapshotsBefore) {
        try {
          localStorage.removeItem(snapshotKey);
        } catch (e) {}
      }
      if (again) {
        again = false;
        Module["mjSyncStore"]();
      }
    });
  };

  // The page is going hidden or away: IDBFS's own write-back takes several round trips, which a page
  // being closed may not live to finish, so the store's files go in one transaction started here and now
  // (in IDBFS's own format, which it reads at the next start).
  Module["mjSyncStoreNow"] = function () {
    const db = typeof IDBFS !== "undefined" && IDBFS.dbs["/data"];
    if (Module["mjStorageProblem"] || !db) return Module["mjSyncStore"]();
    try {
      const tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      const files = tx.objectStore(IDBFS.DB_STORE_NAME);
      for (const name of FS.readdir("/data")) {
        const path = "/data/" + name;
        const stat = FS.stat(path);
        if (FS.isFile(stat.mode)) files.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
      }
      // A journal left behind would be played back at the next start: only a finished write is kept.
      if (!FS.analyzePath("/data/prefs.sqlite3-journal").exists) files.delete("/data/prefs.sqlite3-journal");
      tx.oncomplete = () => Module["mjStoreSyncs"]++;
      // Committed now, not when the page's task ends: a page being closed aborts what is still open.
      if (tx.commit) tx.commit();
      tx.onerror = () => console.error("mahjong3d: saving to the browser's storage failed: " + tx.error);
    } catch (e) {
      console.error("mahjong3d: saving to the browser's storage failed: " + e);
    }
  };

  // Sound: one AudioContext, resumed by the first gesture (browsers start audio only from one).
  Module["mjAudio"] = {
    ctx: null,
    buffers: [],
    wasRunning: false,
    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      try {
        this.ctx = new Context();
      } catch (e) {
        return false;
      }
      const resume = () => {
        if (this.ctx && this.ctx.state === "suspended" && !document.hidden) this.ctx.resume().catch(() => {});
      };
      for (const type of ["pointerdown", "pointerup", "touchend", "mousedown", "keydown"])
        window.addEventListener(type, resume, { capture: true, passive: true });
      return true;
    },
    close() {
      if (this.ctx) this.ctx.close().catch(() => {});
      this.ctx = null;
      this.buffers = [];
    },
    upload(id, samples, rate) {
      if (!this.ctx) return;
      const buffer = this.ctx.createBuffer(1, samples.length, rate);
      const out = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) out[i] = samples[i] / 32768;
      this.buffers[id] = buffer;
    },
    play(id, volume) {
      const ctx = this.ctx;
      if (!ctx || ctx.state !== "running" || !this.buffers[id]) return;
      const source = ctx.createBufferSource();
      source.buffer = this.buffers[id];
      const gain = ctx.createGain();
      gain.gain.value = volume;
      source.connect(gain).connect(ctx.destination);
      source.start();
    },
    // Hidden pages keep quiet.
    hide(hidden) {
      const ctx = this.ctx;
      if (!ctx) return;
      if (hidden) {
        this.wasRunning = ctx.state === "running";
        if (this.wasRunning) ctx.suspend().catch(() => {});
      } else if (this.wasRunning) {
        ctx.resume().catch(() => {});
      }
    },
  };

  Module["mjScript"] = function (text) {
    const refused = Module["ccall"]("mj_web_script", "number", ["string"], [String(text)]);
    // Not done until a frame has run the new commands: the flag the last frame left may still say done.
    if (!refused) Module["mjScriptDone"] = false;
    return refused;
  };

  // The life cycle goes to the game only once it runs.
  Module["mjStarted"] = function () {
    const tell = (state) => {
      Module["mjAudio"].hide(state !== 0);
      Module["_mj_web_visibility"](state);
      // Hidden: the game has saved; keep a copy that no unload can cut short.
      if (state !== 0) Module["mjSnapshotStore"]();
    };
    document.addEventListener("visibilitychange", () => tell(document.hidden ? 1 : 0));
    window.addEventListener("pagehide", () => tell(2));
    window.addEventListener("pageshow", (e) => {
      if (e.persisted && !document.hidden) tell(0);
    });
    // The browser's back (a phone's back gesture or button) is the game's back key: it closes panels and
    // leaves screens as Escape does. One history entry of our own stands above the page's, and each back
    // that lands below it puts it back; when the back leaves the game (its main menu quits), the page
    // goes back past both, as the browser would have.
    if (!(history.state && history.state.mjGame)) {
      history.replaceState({ mjBase: true }, "");
      history.pushState({ mjGame: true }, "");
    }
    window.addEventListener("popstate", () => {
      if (Module["mjLeaving"] || (history.state && history.state.mjGame)) return;
      history.pushState({ mjGame: true }, "");
      Module["mjBackAt"] = performance.now();
      Module["_mj_web_back"]();
    });
    window.dispatchEvent(new Event("mj-started"));
  };
  Module["mjFirstFrame"] = function () {
    Module["mjFirstFrameMs"] = performance.now();
    console.log("mahjong3d: first frame " + Math.round(Module["mjFirstFrameMs"]) + " ms after navigation");
    window.dispatchEvent(new Event("mj-first-frame"));
  };
  Module["mjEnded"] = function () {
    // Ended by a back from the main menu: leave the page, as the back would have without the game.
    if (Module["mjBackAt"] && performance.now() - Module["mjBackAt"] < 2000) {
      Module["mjLeaving"] = true;
      history.go(-2);
      return;
    }
    Module["mjShowNotice"]("The game has ended. Reload the page to play again.");
  };
  Module["printErr"] = Module["printErr"] || ((text) => console.warn(text));
})();
