'use strict';
// Keeps the game's files for play without a network: all of them on the first visit,
// then each answered from the copy kept. Each build has a cache of its own (named by
// its files' contents), and the old ones go when it takes over.
const CACHE = 'krel-@VERSION@-@BUILD_HASH@';
const FILES = ['./', 'index.html', 'page.js', 'krel.js', 'krel.wasm', 'krel.data', 'krel.svg',
               'manifest.webmanifest', 'fullscreen.js', 'touch.js', 'touch.css'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true })
    .then((kept) => kept || fetch(e.request)));
});
