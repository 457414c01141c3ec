'use strict';
// The page around the game: the frame's scale, the keys the browser must not take,
// full screen, touch, the end screen and the offline copy.
(function () {
  const canvas = document.getElementById('canvas');
  const body = document.body;
  // A phone or tablet shows the Esc button from the start; elsewhere the first touch
  // shows it.
  if (matchMedia('(pointer: coarse)').matches) body.classList.add('touch');
  const WIDTH = 800;
  const HEIGHT = 600;
  // SDL sizes the canvas from its CSS size when it makes its window; the page scales
  // it only after that, so the canvas keeps the frame's own pixels.
  let windowMade = false;

  function fit() {
    if (!windowMade) return;
    const scale = Math.min(innerWidth / WIDTH, innerHeight / HEIGHT);
    const w = Math.floor(WIDTH * scale);
    const h = Math.floor(HEIGHT * scale);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((innerWidth - w) / 2) + 'px';
    canvas.style.top = Math.floor((innerHeight - h) / 2) + 'px';
  }
  // SDL would resize a resizable window's canvas to the browser's size and blank it:
  // the page alone answers a resize. Registered before the game's script runs, so
  // this listener is the first.
  addEventListener('resize', (e) => {
    e.stopImmediatePropagation();
    fit();
  }, true);

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    document.documentElement.requestFullscreen().then(() => {
      // Esc would leave full screen without reaching the game; with the keyboard
      // locked a press reaches it and only a held Esc leaves.
      if (navigator.keyboard && navigator.keyboard.lock)
        navigator.keyboard.lock(['Escape']).catch(() => {});
    }).catch(() => {});
  }

  // Every plain key belongs to the game: none scrolls, types or navigates. Keys with
  // Ctrl, Alt or Meta and the function keys stay the browser's, except F11, which
  // asks for full screen through the page.
  function ownKey(e) {
    // The end page and a failed load are plain pages: Enter or Space presses their button.
    if (body.classList.contains('ended') || body.classList.contains('failed')) return;
    if (e.code === 'F11') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (e.type === 'keydown' && !e.repeat) toggleFullScreen();
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey || /^F\d+$/.test(e.code)) return;
    e.preventDefault();
  }
  addEventListener('keydown', ownKey, true);
  addEventListener('keyup', ownKey, true);
  canvas.addEventListener('dblclick', toggleFullScreen);

  // Touch: a press of a key, held long enough for the game, which reads held keys,
  // to see it.
  const HOLD_MS = 150;
  function press(code, key) {
    dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true }));
    setTimeout(() => dispatchEvent(new KeyboardEvent('keyup', { code, key, bubbles: true })),
               HOLD_MS);
  }
  // A swipe steers, a tap confirms. The touches never reach SDL, whose mouse made of
  // touches would press the box's buttons a second time.
  const SWIPE_PX = 24;
  let start = null;
  function onTouch(e) {
    body.classList.add('touch');
    if (e.target.closest && e.target.closest('button')) return;
    e.preventDefault();
    e.stopPropagation();
    const t = e.changedTouches[0];
    if (e.type === 'touchstart') {
      start = { x: t.clientX, y: t.clientY };
    } else if (e.type === 'touchend' && start) {
      const dx = t.clientX - start.x;
      const dy = t.clientY - start.y;
      start = null;
      if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_PX) press('Enter', 'Enter');
      else if (Math.abs(dx) > Math.abs(dy)) press(dx > 0 ? 'ArrowRight' : 'ArrowLeft', '');
      else press(dy > 0 ? 'ArrowDown' : 'ArrowUp', '');
    }
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    addEventListener(type, onTouch, { capture: true, passive: false });
  document.getElementById('esc').addEventListener('click', () => press('Escape', 'Escape'));

  // "Exit" in the menu ends the program: the page says so instead of a black frame.
  document.getElementById('again').addEventListener('click', () => location.reload());

  window.Module = {
    canvas,
    arguments: ['--window'],
    postRun: [() => {
      windowMade = true;
      fit();
    }],
    onExit: () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      body.classList.add('ended');
      document.getElementById('again').focus();
    },
  };
})();
