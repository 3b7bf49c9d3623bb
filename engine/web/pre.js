// The page side of the web platform (engine/web/WebPlatform.h), run before the game's module starts.
// What a page or a test can use:
//   URL parameters lang=en|zh, level=T-N, style=0|1|2, scene=NAME, seed=N, verbose=1, test-ads=1 (as the command
//   line's options) and script=COMMANDS (the --script commands that drive input, separated by ";" or line
//   breaks; a link's script may not dump, take screenshots or quit);
//   Module.mjScript("tap MJ:...") queues more commands (0: taken, 1: refused, reason on the console; at
//   most 1 MB; dump and screenshot write under /tmp/ only);
//   Module.mjFrames, Module.mjScriptDone, Module.mjFirstFrameMs, Module.mjReports, Module.mjStoreSyncs,
//   Module.mjStoreState ("waiting", "holding" or "released": see the store's lock below),
//   Module.mjLastingStorage (what the browser answered to the request for lasting storage),
//   Module.mjSceneShown (when each scene first showed) and Module.mjSceneScale (the 3D scene's pixels per
//   CSS pixel now, which the frame time chooses);
//   the events "mj-started", "mj-first-frame" and "mj-store-wait" (detail: true while this tab waits for
//   the store held by another) on window.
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

  // The page's own lines, in the game's display language (the game says which once it runs; before
  // that the same choice as the game's: ?lang=, else the browser's first language).
  const texts = {
    en: {
      "other-tab": "The game is open in another tab.",
      "moved-away": "The game is now open in another tab.",
      "play-here": "Play here",
      "no-storage": "Progress is not saved in this browser.",
      "not-saved": "Progress could not be saved.",
      "not-saved-full": "Progress could not be saved: storage is full.",
      "ended": "The game has ended. Reload the page to play again.",
    },
    zh: {
      "other-tab": "遊戲已在另一個分頁開啟。",
      "moved-away": "遊戲已改在另一個分頁開啟。",
      "play-here": "在這裡玩",
      "no-storage": "此瀏覽器不會保存進度。",
      "not-saved": "進度無法儲存。",
      "not-saved-full": "進度無法儲存：儲存空間已滿。",
      "ended": "遊戲已結束。重新載入頁面即可再玩。",
    },
  };
  let language = params.get("lang");
  if (language !== "en" && language !== "zh") {
    const first = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    language = /^zh/i.test(first) ? "zh" : "en";
  }
  const text = (id) => texts[language][id] || texts.en[id] || id;
  Module["mjSetLanguage"] = function (code) {
    if (texts[code]) language = code;
  };

  // One line of text over the game; it wraps rather than being cut on a narrow screen.
  let noticeId = "";
  Module["mjShowNotice"] = function (line, id) {
    let box = document.getElementById("mj-notice");
    if (!box) {
      box = document.createElement("div");
      box.id = "mj-notice";
      box.setAttribute("role", "status");
      box.style.cssText =
        "position:fixed;left:0;right:0;top:env(safe-area-inset-top,0px);padding:4px 8px;font:14px/1.35 sans-serif;" +
        "color:#fff;background:rgba(120,20,20,0.85);text-align:center;overflow-wrap:anywhere;pointer-events:none;" +
        "z-index:10";
      document.body.appendChild(box);
    }
    box.textContent = line;
    noticeId = id || "";
  };
  Module["mjShowText"] = (id) => Module["mjShowNotice"](text(id), id);
  const hideNotice = (id) => {
    const box = document.getElementById("mj-notice");
    if (box && noticeId === id) box.remove();
  };

  // A line with a button in the middle of the screen: another tab holds the game.
  function showTabPanel(id, onPlay) {
    let panel = document.getElementById("mj-tab");
    if (!panel) {
      panel = document.createElement("div");
      panel.id = "mj-tab";
      panel.setAttribute("role", "alertdialog");
      panel.style.cssText =
        "position:fixed;left:0;right:0;top:38%;margin:0 auto;width:min(92vw,420px);box-sizing:border-box;" +
        "padding:16px 12px;font:16px/1.4 system-ui,sans-serif;color:#e8f6ef;text-align:center;" +
        "background:rgba(10,58,54,0.94);border-radius:12px;z-index:11";
      const line = document.createElement("div");
      line.id = "mj-tab-text";
      const button = document.createElement("button");
      button.id = "mj-tab-play";
      button.type = "button";
      button.style.cssText =
        "margin-top:12px;padding:10px 28px;font:bold 16px system-ui,sans-serif;color:#26321f;" +
        "background:#f4c24a;border:0;border-radius:22px;touch-action:manipulation";
      panel.append(line, button);
      document.body.appendChild(panel);
    }
    document.getElementById("mj-tab-text").textContent = text(id);
    const button = document.getElementById("mj-tab-play");
    button.textContent = text("play-here");
    button.disabled = false;
    button.onclick = () => {
      button.disabled = true;
      onPlay();
    };
  }
  const hideTabPanel = () => {
    const panel = document.getElementById("mj-tab");
    if (panel) panel.remove();
  };

  // The store's folder lives in IndexedDB: loaded before main, written back after each change.
  Module["preRun"] = [].concat(Module["preRun"] || []);
  Module["preRun"].push(function () {
    FS.mkdir("/data");
    addRunDependency("mj-store");
    // Only the tab that holds the store reads it: so it reads what the last holder wrote.
    takeStore(loadStore);
  });
  function loadStore() {
    let finished = false;
    const finish = (problem) => {
      if (finished) return;
      finished = true;
      if (problem) Module["mjStorageProblem"] = String(problem);
      else storeLoaded = true;
      removeRunDependency("mj-store");
    };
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
  }

  // A page that goes away (a reload, a closed tab) cannot wait for IndexedDB, whose writes finish
  // later: what the game saved as the page went hidden would be lost. So the store's file as it
  // stands then is also kept in localStorage, which writes at once, until a later write to IndexedDB
  // holds it; at the next start a copy still kept is newer than IndexedDB's and takes its place.
  const snapshotKey = "mahjong3d-store";
  const storeFile = "/data/prefs.sqlite3";
  let snapshots = 0;
  // True when the copy was kept.
  Module["mjSnapshotStore"] = function () {
    if (Module["mjStorageProblem"] || !holding || !storeLoaded) return false;
    try {
      const bytes = FS.readFile(storeFile);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      localStorage.setItem(snapshotKey, btoa(text));
      snapshots++;
      return true;
    } catch (e) {
      // No store file yet, or no room in localStorage: IndexedDB alone, as before.
      return false;
    }
  };
  const dropSnapshot = () => {
    try {
      localStorage.removeItem(snapshotKey);
    } catch (e) {}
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

  // The store's files go to IndexedDB in one transaction, in IDBFS's own format (which it reads at the
  // next start), begun at once: a page being hidden or closed may not live to finish IDBFS's own
  // write-back, which takes several round trips, and that write-back never answers when a transaction
  // is aborted (as a full disk does). IndexedDB runs the transactions in the order they were begun, so
  // the last one holds the file as it was last.
  function writeStore(done) {
    let answered = false;
    const answer = (err) => {
      if (!answered) done(err);
      answered = true;
    };
    const db = typeof IDBFS !== "undefined" && IDBFS.dbs["/data"];
    if (!db) return answer(new Error("the browser's storage is not open"));
    let tx = null;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      tx.oncomplete = () => answer(null);
      tx.onabort = () => answer(tx.error || new Error("the write was aborted"));
      const files = tx.objectStore(IDBFS.DB_STORE_NAME);
      for (const name of FS.readdir("/data")) {
        const path = "/data/" + name;
        const stat = FS.stat(path);
        if (FS.isFile(stat.mode)) files.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
      }
      // A journal left behind would be played back at the next start: only a finished write is kept.
      if (!FS.analyzePath("/data/prefs.sqlite3-journal").exists) files.delete("/data/prefs.sqlite3-journal");
      // Committed now, not when the page's task ends: a page being closed aborts what is still open.
      if (tx.commit) tx.commit();
    } catch (e) {
      try {
        if (tx) tx.abort();
      } catch (e2) {}
      answer(e);
    }
  }

  // A write that failed is kept in localStorage; when that fails too, the player is told.
  function saveFailed(err) {
    console.error("mahjong3d: saving to the browser's storage failed: " + err);
    if (Module["mjSnapshotStore"]()) return;
    const full = err && (err.name === "QuotaExceededError" || /quota/i.test(String(err)));
    Module["mjShowText"](full ? "not-saved-full" : "not-saved");
  }

  Module["mjStoreSyncs"] = 0;
  Module["mjSyncStore"] = function () {
    if (Module["mjStorageProblem"] || !holding || !storeLoaded) return;
    const snapshotsBefore = snapshots;
    writeStore((err) => {
      if (err) return saveFailed(err);
      Module["mjStoreSyncs"]++;
      hideNotice("not-saved");
      hideNotice("not-saved-full");
      // IndexedDB now holds all that a kept copy held, unless one was taken meanwhile.
      if (snapshots === snapshotsBefore) dropSnapshot();
    });
  };
  // The page is going hidden or away: the same one transaction, begun here and now.
  Module["mjSyncStoreNow"] = () => Module["mjSyncStore"]();

  // Lasting storage: asked once the player has won a level, so that the browser does not evict the
  // saved games under storage pressure.
  Module["mjKeepStorage"] = function () {
    const storage = navigator.storage;
    if (Module["mjLastingStorage"] || !storage || !storage.persist) return;
    Module["mjLastingStorage"] = "asked";
    (storage.persisted ? storage.persisted() : Promise.resolve(false))
      .then((already) => already || storage.persist())
      .then((kept) => {
        Module["mjLastingStorage"] = kept ? "granted" : "refused";
        console.log("mahjong3d: lasting storage " + Module["mjLastingStorage"]);
      })
      .catch((e) => console.warn("mahjong3d: lasting storage could not be asked for: " + e));
  };

  // One store for the origin. Each tab of the game keeps the store's file in memory and writes it
  // whole, so two tabs writing would undo each other's progress: the tab that holds the Web Lock
  // "mahjong3d-store" reads and writes it, and no other. A second tab waits (its game does not start)
  // and offers to play there; asked over a BroadcastChannel, the holder saves, writes, stops its game
  // and lets go, and the second tab then reads the store as the first left it. A holder that does not
  // let go within a few seconds (a hung tab) has the lock taken from it, and stops without writing.
  // Without Web Locks (an old browser, a page not on https) every tab writes, as it always did.
  const lockName = "mahjong3d-store";
  let holding = !(navigator.locks && navigator.locks.request);
  let storeLoaded = false;
  let letGo = null; // resolving it releases the lock
  let running = false; // the game's frames run
  const waitEvent = (waiting) => window.dispatchEvent(new CustomEvent("mj-store-wait", { detail: waiting }));
  Module["mjStoreState"] = holding ? "holding" : "waiting";

  function takeStore(then) {
    if (holding) {
      console.warn("mahjong3d: this browser offers no Web Locks: two tabs of the game would not share its store");
      return then();
    }
    const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(lockName) : null;
    let requests = 0, holder = 0, queued = null, takingOver = false;
    const ask = (steal) => {
      const id = ++requests;
      const abort = steal ? null : new AbortController();
      navigator.locks
        .request(lockName, steal ? { steal: true } : { signal: abort.signal }, () => {
          if (Module["mjStoreState"] !== "waiting") return; // a request left over from a race: let go at once
          holder = id;
          holding = true;
          Module["mjStoreState"] = "holding";
          hideTabPanel();
          waitEvent(false);
          then();
          return new Promise((resolve) => (letGo = resolve));
        })
        .catch(() => {
          // Taken from this tab without asking: stop, and write nothing more.
          if (holder === id && holding) stopHere(false);
        });
      if (abort) queued = abort;
    };
    const takeOver = () => {
      if (takingOver || Module["mjStoreState"] !== "waiting") return;
      takingOver = true;
      if (channel) channel.postMessage("take");
      setTimeout(() => {
        if (Module["mjStoreState"] !== "waiting") return;
        console.warn("mahjong3d: the other tab did not let go of the store; taking it");
        if (queued) queued.abort();
        ask(true);
      }, channel ? 5000 : 0);
    };
    if (channel)
      channel.onmessage = (e) => {
        if (e.data !== "take") return;
        if (holding) return letGoOfStore();
        // Another waiting tab takes over: this one goes behind it in the queue.
        if (Module["mjStoreState"] === "waiting" && !takingOver && queued) {
          queued.abort();
          ask(false);
        }
      };
    ask(false);
    // The lock changes hands in a moment when a tab closes or reloads: only a lock that stays held
    // means another tab plays.
    let takeAgain = false;
    try {
      takeAgain = sessionStorage.getItem("mahjong3d-take-over") === "1";
      sessionStorage.removeItem("mahjong3d-take-over");
    } catch (e) {}
    if (takeAgain) takeOver();
    setTimeout(() => {
      if (Module["mjStoreState"] !== "waiting") return;
      waitEvent(true);
      showTabPanel("other-tab", takeOver);
      if (takingOver) document.getElementById("mj-tab-play").disabled = true;
    }, 1000);
  }

  // Another tab asks for the store: the game saves, the store is written, and the lock let go.
  function letGoOfStore() {
    if (!holding || Module["mjStoreState"] !== "holding") return;
    Module["mjStoreState"] = "releasing";
    if (running) Module["_mj_web_release"](1); // saves, stops, then calls mjFinishRelease
    else Module["mjFinishRelease"](true);
  }
  function stopHere(write) {
    if (Module["mjStoreState"] === "released") return;
    if (running) Module["_mj_web_release"](write ? 1 : 0);
    else Module["mjFinishRelease"](write);
  }
  Module["mjFinishRelease"] = function (write) {
    const finish = () => {
      holding = false;
      Module["mjStoreState"] = "released";
      if (letGo) letGo();
      letGo = null;
      Module["mjAudio"].hide(true);
      if (Module["canvas"]) Module["canvas"].style.opacity = "0.4";
      showTabPanel("moved-away", () => {
        // Back to this tab: a fresh start that takes the store over at once.
        try {
          sessionStorage.setItem("mahjong3d-take-over", "1");
        } catch (e) {}
        location.reload();
      });
    };
    if (!write || Module["mjStorageProblem"] || !storeLoaded || !holding) return finish();
    // A copy in localStorage first: should the write fail, the next holder finds it there.
    const kept = Module["mjSnapshotStore"]();
    writeStore((err) => {
      if (err) console.error("mahjong3d: saving to the browser's storage failed: " + err);
      else {
        Module["mjStoreSyncs"]++;
        if (kept) dropSnapshot();
      }
      finish();
    });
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

  Module["mjScript"] = function (commands) {
    const script = String(commands);
    // As the command line: a script over 1 MB is refused, before it costs the game's memory.
    if (lengthBytesUTF8(script) > 1024 * 1024) {
      console.warn("mahjong3d: page script: the script is larger than 1 MB");
      return 1;
    }
    // Through the heap (mj_web_script frees it): a long text copied onto the stack would overflow it.
    const refused = Module["_mj_web_script"](stringToNewUTF8(script));
    // Not done until a frame has run the new commands: the flag the last frame left may still say done.
    if (!refused) Module["mjScriptDone"] = false;
    return refused;
  };

  // The life cycle goes to the game only once it runs.
  Module["mjStarted"] = function () {
    running = true;
    // The store went to another tab while this one was starting.
    if (!holding) Module["_mj_web_release"](0);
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
    running = false;
    // Ended by a back from the main menu: leave the page, as the back would have without the game.
    if (Module["mjBackAt"] && performance.now() - Module["mjBackAt"] < 2000) {
      Module["mjLeaving"] = true;
      history.go(-2);
      return;
    }
    Module["mjShowText"]("ended");
  };
  Module["printErr"] = Module["printErr"] || ((text) => console.warn(text));
})();
