// The service worker of the web build: keeps one whole build in the browser's cache, so that after one
// visit the game starts and plays without a network, and a phone can add it to its home screen.
//
// Every build has its own cache, named after the build (scripts/web-assets.sh writes the name below
// from the sources the build is made of). A new build is a new sw.js: the browser installs it beside the
// old one, it fetches the whole new build into its cache and only then takes over and drops the old
// cache. So a page always runs one build's files together, never a new game.js with an old game.wasm.
"use strict";

const BUILD = "@BUILD@";
const CACHE = "mahjong3d-" + BUILD;
const FILES = [
  "./",
  "index.html",
  "game.js",
  "game.wasm",
  "game.data",
  "manifest.webmanifest",
  "icons/icon-192.png",
  "icons/icon-512.png",
];

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Checked with the server ("no-cache"), so the files are this build's even when the browser
      // holds older copies; unchanged ones come from the HTTP cache without a second download.
      await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })));
      await self.skipWaiting();
    })()
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith("mahjong3d-") && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })()
  );
});

// The build's files come from the cache; the page's address may carry parameters (?lang=zh), which
// name the same page. Anything else goes to the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const navigation = request.mode === "navigate";
      const hit = await cache.match(navigation ? "./" : request, { ignoreSearch: true });
      if (hit) return hit;
      return fetch(request);
    })()
  );
});
