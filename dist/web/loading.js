'use strict';
// Brings the game in: its three files fetched with a bar of the bytes received, then
// started from the bytes in hand. A failure says what failed, with a button to try
// again, instead of leaving a black page. The files are kept for play without a network
// as they came, so the service worker need not fetch them a second time.
(function () {
  const CACHE = 'krel-@VERSION@-@BUILD_HASH@';
  // What each file weighs, for the bar: a host may send no length, or the length of
  // what it compressed on the wire.
  const SIZES = JSON.parse('@FILE_SIZES@');
  // A connection that sends nothing for this long has died without saying so; the page
  // (index.html) names a quiet server long before this.
  const STALL_MS = 20000;
  const body = document.body;
  const bar = document.getElementById('bar');
  const failure = document.getElementById('failure');
  const retry = document.getElementById('retry');
  // Many hosts compress nothing, so the gzip copies travel; a browser that cannot
  // unpack them takes the plain files.
  const packed = typeof DecompressionStream === 'function';
  const PARTS = ['krel.js', 'krel.wasm', 'krel.data'].map((name) => (packed ? name + '.gz' : name));
  const received = {};
  const fetching = {};
  let started = false;

  class LoadFailure extends Error {}

  function showProgress() {
    let total = 0;
    let got = 0;
    for (const name of PARTS) {
      total += SIZES[name];
      got += Math.min(received[name] || 0, SIZES[name]);
    }
    const percent = Math.floor((100 * got) / total);
    /** @type {HTMLElement} */ (bar.firstElementChild).style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
  }

  function readSome(reader, name) {
    let timer;
    const stalled = new Promise((resolve, reject) => {
      timer = setTimeout(() => {
        reader.cancel().catch(() => {});
        reject(new LoadFailure(`The server stopped sending ${name}.`));
      }, STALL_MS);
    });
    return Promise.race([reader.read(), stalled]).finally(() => clearTimeout(timer));
  }

  function broke(e, name) {
    return e instanceof LoadFailure ? e : new LoadFailure(`The connection broke while loading ${name}.`);
  }

  // A file as it comes, counted for the bar and unpacked as it arrives: the wasm is
  // compiled and the rest read while the network is still busy. A host that compresses
  // on the wire may have had the browser unpack a copy already: gzip's first two bytes
  // tell. Gives the bytes as they came, for the offline copy, and what they make.
  async function fetchPart(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw new LoadFailure(`The server could not be reached for ${name}: check the connection.`);
    }
    krelLoading.heard();
    if (!response.ok) throw new LoadFailure(`${name} is missing on the server (HTTP ${response.status}).`);
    const reader = response.body.getReader();
    const raw = [];
    let failure = null;
    received[name] = 0;
    let next;
    try {
      next = await readSome(reader, name);
    } catch (e) {
      throw broke(e, name);
    }
    const gzip = packed && !next.done && next.value[0] === 0x1f && next.value[1] === 0x8b;
    let stream = new ReadableStream({
      async pull(controller) {
        let chunk = next;
        next = null;
        try {
          chunk = chunk || (await readSome(reader, name));
        } catch (e) {
          failure = broke(e, name);
          throw failure;
        }
        if (chunk.done) {
          controller.close();
          return;
        }
        krelLoading.heard();
        raw.push(chunk.value);
        received[name] += chunk.value.length;
        showProgress();
        controller.enqueue(chunk.value);
      },
    });
    if (gzip) stream = stream.pipeThrough(new DecompressionStream('gzip'));
    let made;
    try {
      if (!/^krel\.wasm/.test(name)) {
        made = await new Response(stream).arrayBuffer();
      } else if (WebAssembly.compileStreaming) {
        made = await WebAssembly.compileStreaming(
          new Response(stream, { headers: { 'Content-Type': 'application/wasm' } }));
      } else {
        made = await WebAssembly.compile(await new Response(stream).arrayBuffer());
      }
    } catch (e) {
      throw failure || new LoadFailure(`${name} arrived damaged.`);
    }
    return { raw: new Blob(raw), made };
  }

  // A try again fetches only what has not come whole.
  function part(name) {
    if (!fetching[name]) {
      fetching[name] = fetchPart(name).catch((e) => {
        delete fetching[name];
        throw e;
      });
    }
    return fetching[name];
  }

  function keep(blobs) {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    caches.open(CACHE)
      .then((cache) => Promise.all(PARTS.map((name, i) => cache.match(name)
        .then((kept) => (kept ? undefined : cache.put(name, new Response(blobs[i])))))))
      .then(() => navigator.serviceWorker.register('sw.js'))
      .catch(() => {});
  }

  // The browser's audio wakes slowly, holding the main thread (most of a second in a
  // browser without a sound device), and plays nothing before the player's first key or
  // tap anyway: it is woken then, and the game opens its sound at its next frame. SDL
  // takes up the context it finds. Touch gives the page that right only as the finger
  // lifts. Woken just after the event, so that the game's own handlers have the key or
  // tap first, not behind the wait; the browser's leave to start sound outlasts the
  // event.
  function wakeAudioWithTheFirstGesture() {
    const gestures = ['keydown', 'mousedown', 'touchend'];
    const soon = () => setTimeout(wake);
    const wake = () => {
      // SDL keeps its video's state there too, made with the window.
      /** @type {{ audioContext?: AudioContext }} */
      const sdl = (Module.SDL2 = Module.SDL2 || {});
      if (!('audioContext' in sdl)) {
        try {
          sdl.audioContext = new AudioContext();
        } catch (e) {
          sdl.audioContext = undefined;
        }
      }
      const context = sdl.audioContext;
      if (context && context.state === 'suspended') context.resume().catch(() => {});
      if (!context || context.state !== 'suspended') {
        gestures.forEach((type) => removeEventListener(type, soon, true));
      }
    };
    if (typeof AudioContext !== 'function') return;
    gestures.forEach((type) => addEventListener(type, soon, true));
  }

  async function start() {
    if (typeof WebAssembly !== 'object') {
      throw new LoadFailure('This browser cannot run WebAssembly, which the game needs.');
    }
    // The game's script runs as soon as it and the package are in, while the wasm,
    // the largest, still comes and compiles; the game waits for it to instantiate.
    krelLoading.heard();
    const [scriptName, wasmName, dataName] = PARTS;
    const wasm = part(wasmName);
    wasm.catch(() => {});
    const [script, data] = (await Promise.all([part(scriptName), part(dataName)])).map((p) => p.made);
    Module.getPreloadedPackage = () => data;
    Module.instantiateWasm = (imports, done) => {
      wasm.then(async ({ made }) => {
        let instance;
        try {
          instance = await WebAssembly.instantiate(made, imports);
        } catch (e) {
          throw new LoadFailure(`This browser could not start krel.wasm: ${e.message}`);
        }
        done(instance, made);
      }).catch(fail);
      return {};
    };
    Module.onAbort = (what) => fail(new LoadFailure(`The game stopped: ${what}`));
    // The cover goes with the game's first frame: the start hands the browser its turn
    // between its steps, and the page would show a black canvas in them.
    addEventListener('krelstartstep', (e) => {
      if (/** @type {CustomEvent} */ (e).detail === 'first frame') body.classList.add('ready');
    });
    started = true;
    const tag = document.createElement('script');
    tag.src = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    body.appendChild(tag);
    Promise.all(PARTS.map(part)).then((parts) => {
      krelLoading.done();
      keep(parts.map((p) => p.raw));
    }, () => {});
  }

  function fail(error) {
    failure.textContent = error instanceof LoadFailure ? error.message : `Loading failed: ${error}`;
    body.classList.remove('ready');
    body.classList.add('failed');
    retry.focus();
  }

  // Without the page's other scripts (page.js sets the game up) there is nothing to
  // start: the page has said which one the server did not send, and its button starts
  // the page afresh.
  if (window.krelPageFailed) return;

  // Once the game's own script has run, only a fresh page starts it again.
  retry.addEventListener('click', () => {
    if (started) {
      location.reload();
      return;
    }
    body.classList.remove('failed');
    start().catch(fail);
  });
  wakeAudioWithTheFirstGesture();
  start().catch(fail);
})();
