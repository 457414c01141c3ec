'use strict';
// Keeps the game's files for play without a network, then answers each from the copy
// kept. The page puts the game's large files in the copy as they came to it, before
// it asks for this worker; the install fetches only what is not there yet, checking
// with the server (a small "not modified") where the browser already holds a file.
// Each build has a cache of its own (named by its files' contents), and the old ones
// go when it takes over.
// This worker's own scope, which the type checker would take for a plain worker's.
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
const CACHE = 'krel-@VERSION@-@BUILD_HASH@';
// The game's files as the page fetches them: the gzip copies where the browser can
// unpack them.
const GAME = ['krel.js', 'krel.wasm', 'krel.data']
  .map((name) => (typeof DecompressionStream === 'function' ? name + '.gz' : name));
const FILES = ['./', 'index.html', 'page.js', 'loading.js', 'fullscreen.js', 'touch.js',
               ...GAME, 'krel.svg', 'manifest.webmanifest', 'apple-touch-icon.png', 'icon-192.png',
               'icon-512.png', 'icon-maskable-512.png'];
// The level editor's files, kept once the editor asks (it does whenever it is opened),
// so that the game's first visit moves nothing for an editor the player may never open.
const EDITOR = ['editor.html', 'editor.js', 'editor-worker.js', 'editor-keep.js', 'rules.js',
                'rules.wasm', 'levelrules.js',
                ...['krel', 'exit', 'more', 'muxomor', 'pesok', 'zemla', 'krelgolova', 'krelxvost']
                  .map((tile) => `tiles/${tile}.bmp`)];

const keepMissing = async (files) => {
  const cache = await caches.open(CACHE);
  await Promise.all(files.map(async (file) => {
    if (await cache.match(file)) return;
    const response = await fetch(file, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    await cache.put(file, response);
  }));
};

worker.addEventListener('install', (e) => {
  e.waitUntil(keepMissing(FILES).then(() => worker.skipWaiting()));
});

worker.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => worker.clients.claim()));
});

worker.addEventListener('message', (e) => {
  if (e.data === 'keep the editor') e.waitUntil(keepMissing(EDITOR).catch(() => {}));
});

// The end page's "Make a level", offline, before the editor was ever opened: its
// files are not kept yet, and the browser's own error page would say nothing useful.
const EDITOR_NOT_KEPT = '<!DOCTYPE html><html lang="en"><meta charset="utf-8">' +
  '<meta name="viewport" content="width=device-width, initial-scale=1">' +
  '<title>Krel: level editor</title><link rel="icon" href="krel.svg" type="image/svg+xml">' +
  '<body style="background: #111; color: #ddd; font: 16px sans-serif; padding: 2em">' +
  '<h1 style="color: #8ceb80; font-size: 22px">The level editor is not here yet</h1>' +
  '<p id="editor-not-kept">The level editor needs one visit with a network: it keeps its ' +
  'files then, and works without one after that.</p>' +
  '<p><a href="editor.html" style="color: #8ceb80">Try again</a> · ' +
  '<a href="./" style="color: #8ceb80">Back to the game</a></p></body></html>';

worker.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true })
    .then((kept) => kept || fetch(e.request).catch((error) => {
      if (e.request.mode !== 'navigate' || !/\/editor\.html$/.test(new URL(e.request.url).pathname)) {
        throw error;
      }
      return new Response(EDITOR_NOT_KEPT, { headers: { 'Content-Type': 'text/html; charset=utf-8' } });
    })));
});
