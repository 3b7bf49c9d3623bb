// The service worker of the web build: keeps one whole build in the browser's cache, so that after one
// visit the game starts and plays without a network, and a phone can add it to its home screen.
//
// scripts/web-assets.sh writes the list below: every file the page loads, with a hash of its bytes (the
// first 16 hex digits of its SHA-256), and the build's name, a hash of that list. So any change to a
// served file (the game, a library, the compiler, the font) makes a new sw.js, which the browser installs
// beside the old one at the next visit. The new worker fills a cache of its own: a file whose hash it
// already holds in an older build's cache is copied from there, only the changed ones are downloaded
// (and checked against their hashes, so that a server holding another build's file fails the install
// instead of mixing builds). Then it takes over and drops the old caches; the next load runs the new
// build. A page always runs one build's files together.
"use strict";

const BUILD = "@BUILD@";
const CACHE = "mahjong3d-" + BUILD;
const FILES = {
  /*@FILES@*/
};

// A file's key in the caches names its bytes: "game.wasm?v=<hash>".
const key = (file) => new URL(file + "?v=" + FILES[file], self.registration.scope).href;

async function hash16(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function keep(cache, file) {
  const kept = await caches.match(key(file));
  if (kept) return cache.put(key(file), kept);
  // Checked with the server ("no-cache"): an unchanged copy in the browser's HTTP cache (the one this
  // visit's page just loaded) answers without a second download.
  const response = await fetch(new Request(file, { cache: "no-cache" }));
  if (!response.ok) throw new Error(file + ": " + response.status);
  const body = await response.arrayBuffer();
  if ((await hash16(body)) !== FILES[file]) throw new Error(file + " on the server is not this build's");
  const type = response.headers.get("Content-Type");
  return cache.put(key(file), new Response(body, { headers: type ? { "Content-Type": type } : {} }));
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      await Promise.all(Object.keys(FILES).map((file) => keep(cache, file)));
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
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || "index.html";
  if (!(file in FILES)) return;
  event.respondWith(
    (async () => {
      const hit = await (await caches.open(CACHE)).match(key(file));
      return hit || fetch(request);
    })()
  );
});
