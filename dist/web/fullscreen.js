'use strict';
// Full screen, asked for by F11, a double click or the corner button. Chromium lets
// the page lock Esc, so that a press reaches the game and only a held Esc leaves.
// Safari and Firefox have no lock: their Esc leaves full screen and never reaches the
// page, so the page hands the game that Esc itself, and one Esc opens the game's box
// in every browser.
window.krelFullScreen = (function () {
  const root = document.documentElement;
  // Set while the page itself leaves full screen, or while Esc is locked.
  let leaving = false;
  let locked = false;
  // When the page last saw the player's own Esc: a browser that hands it over as well
  // as leaving must not have it pressed twice.
  let escSeen = -Infinity;
  addEventListener('keydown', (e) => {
    if (e.isTrusted && e.code === 'Escape') escSeen = performance.now();
  }, true);

  // One press of Esc: the game takes Esc as a press, not a held key.
  function esc() {
    for (const type of ['keydown', 'keyup'])
      dispatchEvent(new KeyboardEvent(type, { code: 'Escape', key: 'Escape', bubbles: true }));
  }

  function leave() {
    if (!document.fullscreenElement) return;
    leaving = true;
    document.exitFullscreen().catch(() => { leaving = false; });
  }

  function toggle() {
    if (document.fullscreenElement) {
      leave();
      return;
    }
    if (!root.requestFullscreen) return;
    root.requestFullscreen().then(() => {
      if (navigator.keyboard && navigator.keyboard.lock)
        navigator.keyboard.lock(['Escape']).then(() => { locked = true; }, () => {});
    }).catch(() => {});
  }

  document.addEventListener('fullscreenchange', () => {
    const full = !!document.fullscreenElement;
    document.body.classList.toggle('full', full);
    if (full) return;
    const passOn = !leaving && !locked && performance.now() - escSeen > 1000 &&
      !document.body.classList.contains('ended');
    leaving = false;
    locked = false;
    if (passOn) esc();
  });

  return { toggle, leave, esc, available: !!root.requestFullscreen };
})();
