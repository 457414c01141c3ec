'use strict';
// The page around the game: the frame's scale, the keys the browser must not take,
// the end screen, the offline copy and a level handed over by the editor. Full screen
// is fullscreen.js's, touch touch.js's.
(function () {
  // A script before this one did not come: the page has said so.
  if (window.krelPageFailed) return;
  const canvas = document.getElementById('canvas');
  const body = document.body;
  const WIDTH = 800;
  const HEIGHT = 600;
  // SDL sizes the canvas from its CSS size as it makes its window and its first frame;
  // the page scales it only after that frame, so the canvas keeps the frame's own
  // pixels. Its corner is in place from the start, so the canvas does not move as the
  // loading cover goes with that frame.
  let windowMade = false;

  function fit() {
    const scale = Math.min(innerWidth / WIDTH, innerHeight / HEIGHT);
    const w = Math.floor(WIDTH * scale);
    const h = Math.floor(HEIGHT * scale);
    canvas.style.left = Math.floor((innerWidth - w) / 2) + 'px';
    canvas.style.top = Math.floor((innerHeight - h) / 2) + 'px';
    if (!windowMade) return;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  fit();
  body.classList.add('placed');
  addEventListener('krelstartstep', (e) => {
    if (/** @type {CustomEvent} */ (e).detail !== 'first frame') return;
    windowMade = true;
    fit();
  });
  // SDL would resize a resizable window's canvas to the browser's size and blank it:
  // the page alone answers a resize. Registered before the game's script runs, so
  // this listener is the first.
  addEventListener('resize', (e) => {
    e.stopImmediatePropagation();
    fit();
  }, true);

  // Every plain key belongs to the game: none scrolls, types or navigates. Keys with
  // Ctrl, Alt or Meta and the function keys stay the browser's, except F11, which
  // asks for full screen through the page.
  function ownKey(e) {
    // The end page and a failed load are plain pages: Enter or Space presses their button.
    if (body.classList.contains('ended') || body.classList.contains('failed')) return;
    if (e.code === 'F11') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (e.type === 'keydown' && !e.repeat) krelFullScreen.toggle();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey || /^F\d+$/.test(e.code)) return;
    e.preventDefault();
  }
  addEventListener('keydown', ownKey, true);
  addEventListener('keyup', ownKey, true);
  canvas.addEventListener('dblclick', krelFullScreen.toggle);

  // "Exit" in the menu ends the program: the page says so instead of a black frame.
  document.getElementById('again').addEventListener('click', () => location.reload());

  // A level of the player's own, handed over by the editor: the game plays just that
  // level and the player goes back to the editor when it ends. Anything that does not
  // read as a hand-off leaves the page as it always is.
  function handOff() {
    if (location.hash !== '#play') return null;
    try {
      const play = JSON.parse(sessionStorage.getItem('krel.play'));
      const lev = Uint8Array.from(atob(play.lev), (c) => c.charCodeAt(0));
      const back = new URL(play.back, location.href);
      if (!Number.isInteger(play.level) || play.level < 1 || play.level > 10 ||
          back.origin !== location.origin) return null;
      return { level: play.level, lev, back: back.href };
    } catch {
      return null;
    }
  }
  const played = handOff();

  window.Module = {
    canvas,
    arguments: ['--window'],
    preRun: [],
    onExit: () => {
      krelFullScreen.leave();
      body.classList.add('ended');
      document.getElementById('again').focus();
    },
  };
  if (played) {
    Module.arguments.push('--first-level', String(played.level), '--single-level');
    // The packed levels land in "/": the player's level goes into a folder of its own,
    // the game's working folder, where no packed file can take its place.
    Module.preRun.push(() => {
      FS.mkdir('/play');
      FS.writeFile(`/play/${played.level}.lev`, played.lev);
      FS.chdir('/play');
    });
    Module.onExit = () => location.replace(played.back);
  }
})();
