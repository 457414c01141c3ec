'use strict';
// The page on a touch screen: the corner buttons (full screen and Esc), the hint to
// turn a phone held upright, and touches kept from scrolling or zooming the page.
// Touches on the frame reach the game as its own finger events: it knows what lies
// under a finger (a box's button, a menu entry) and which way a swipe goes.
(function () {
  if (window.krelPageFailed) return;
  const body = document.body;
  // A phone or tablet shows the corner buttons from the start; elsewhere the first
  // touch shows them.
  if (matchMedia('(pointer: coarse)').matches) body.classList.add('touch');
  if (!krelFullScreen.available) body.classList.add('no-full-screen');

  const corner = document.createElement('div');
  corner.id = 'corner';
  const full = document.createElement('button');
  full.id = 'full';
  full.type = 'button';
  full.setAttribute('aria-label', 'Во весь экран');
  full.innerHTML = '<svg viewBox="0 0 20 20" width="20" height="20" aria-hidden="true">' +
    '<path d="M2 7V2h5M13 2h5v5M18 13v5h-5M7 18H2v-5" fill="none" stroke="currentColor"' +
    ' stroke-width="2"/></svg>';
  full.addEventListener('click', () => krelFullScreen.toggle());
  const esc = document.getElementById('esc');
  esc.replaceWith(corner);
  corner.append(full, esc);
  esc.addEventListener('click', () => krelFullScreen.esc());

  const turn = document.createElement('p');
  turn.id = 'turn';
  turn.textContent = 'Поверните телефон';
  body.append(turn);

  // The game's sound starts at the first touch or key, as browsers require, by a
  // resume() whose answer nobody waits for. A first tap on the exit entry ends the game
  // and closes the sound before that answer comes: a refusal that means nothing.
  if (window.AudioContext) {
    const resume = AudioContext.prototype.resume;
    AudioContext.prototype.resume = function () {
      const answer = resume.call(this);
      answer.catch(() => {});
      return answer;
    };
  }

  addEventListener('touchstart', () => body.classList.add('touch'), { capture: true, passive: true });
  // A touch scrolls, zooms or selects nothing; the buttons still take theirs.
  function keep(e) {
    if (!(e.target.closest && e.target.closest('button'))) e.preventDefault();
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    addEventListener(type, keep, { capture: true, passive: false });
})();
