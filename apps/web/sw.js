// Keeps the game playable offline and downloads each byte once. Every file is served from this
// build's copy first; the network is asked only for what the copy lacks. A new build reaches a
// player through this file: the build stamps its name and a hash of the site's files into it
// (apps/web/tools/site.mjs), so the browser's own check of sw.js on each visit, answered with a
// 304 while nothing changed, is the only request a returning player's page makes.
const BUILD = "__LEAFNOOK_BUILD__";
const CACHE = "leafnook-__LEAFNOOK_VERSION__";
// What this build's page fetches, for a worker that replaces an older build's: the rest is asked
// for by its build (js/code.js).
const FILES = ["./", "app.js", "painter.js", "leafnook.js", "leafnook.wasm",
               "assets/leafnook.deferred.wasm?build=" + BUILD, "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  // The first worker is registered by a page that has already fetched everything it needs; that
  // page hands over the addresses it fetched (the message below), from the browser's own cache.
  // A worker of a new build fetches its files while the old one still serves: each is
  // revalidated, so what did not change comes as a 304.
  const first = !self.registration.active;
  event.waitUntil((first ? Promise.resolve() : keep(FILES, "no-cache"))
                    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Copies of the given addresses in this build's cache, fetched with `mode`: "force-cache" takes
// what the page itself fetched a moment ago without asking the network again.
function keep(urls, mode) {
  return caches.open(CACHE).then((cache) => Promise.all(urls.map((url) =>
    fetch(url, {cache: mode, credentials: "same-origin"}).then((response) => {
      if (response.ok) return cache.put(url, response);
    }))));
}

// {keep: [addresses]} from the page that registered this worker: the files it fetched. The page
// is answered once they are kept ({kept: how many}).
self.addEventListener("message", (event) => {
  const urls = event.data && event.data.keep;
  if (!Array.isArray(urls)) return;
  const own = urls.filter((u) => new URL(u, self.location.href).origin === self.location.origin);
  event.waitUntil(keep(own, "force-cache").then(
    () => event.source && event.source.postMessage({kept: own.length}),
    (e) => event.source && event.source.postMessage({kept: 0, error: String(e)})));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith("/sw.js")) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    // One copy of each file, whatever the query: the rest is asked for by its build, and the
    // cache is this build's.
    cache.match(request, {ignoreSearch: true, ignoreVary: true}).then((hit) => hit || fetch(request).then(
      (response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      },
      (e) => {
        // Offline, a page of another address (index.html, a query) is the page kept.
        if (request.mode !== "navigate") throw e;
        return cache.match("./", {ignoreVary: true}).then((page) => page || Promise.reject(e));
      }))));
});
