// Keeps the browser build for a start without downloads. Only the build's own files are kept; the
// service's answers (every POST, anything not listed) always go to the network.
"use strict";
const VERSION = "kart-@KART_VERSION@";
const CACHED = @KART_CACHED@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(CACHED)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("kart-") && k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  const name = request.url.substring(scope.length).split(/[?#]/)[0];
  // The page itself: the network first (a new build shows at once), the kept copy when offline.
  if (name === "" || name === "index.html") {
    event.respondWith(fetch(request).then((answer) => {
      if (answer.ok) {
        const copy = answer.clone();
        caches.open(VERSION).then((cache) => cache.put(new URL("./", scope), copy));
      }
      return answer;
    }).catch(() => caches.match(new URL("./", scope))));
    return;
  }
  if (!CACHED.includes(name)) return;
  event.respondWith(caches.match(new URL(name, scope)).then((hit) => hit || fetch(request)));
});
