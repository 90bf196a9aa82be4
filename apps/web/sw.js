// Keeps the game playable offline: every file is fetched from the network when it can be (so a
// new build shows at once) and from the cache when it cannot.
const CACHE = "leafnook-v1";
const FILES = ["./", "index.html", "app.js", "leafnook.js", "leafnook.wasm",
               "assets/leafnook.deferred.wasm", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          // One copy of each file, whatever the query (the rest is asked for by its build): the
          // cache is read ignoring it.
          const copy = response.clone(), key = new URL(request.url);
          key.search = "";
          caches.open(CACHE).then((c) => c.put(key.href, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, {ignoreSearch: true})
                      .then((hit) => hit || caches.match("index.html"))));
});
