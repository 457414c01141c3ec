'use strict';
// The level editor: the 40 x 40 field drawn with the game's own tiles, painted by mouse,
// finger or keyboard, with the rules' verdict after every stroke and the planner's
// proof in a worker. Cells go column by column, as in the .lev file.
(() => {
  const SIDE = 40;
  const FOOD = 0, EXIT = 1, WATER = 2, MUSHROOM = 3, SAND = 4, EARTH = 5;
  // The tools in the order a player thinks of them, each with the tile the game draws.
  const KINDS = [
    { kind: EARTH, name: 'Earth', tile: 'zemla', keys: ['1', 'e'] },
    { kind: FOOD, name: 'Food', tile: 'krel', keys: ['2', 'f'] },
    { kind: EXIT, name: 'Exit', tile: 'exit', keys: ['3', 'x'] },
    { kind: WATER, name: 'Water', tile: 'more', keys: ['4', 'w'] },
    { kind: MUSHROOM, name: 'Mushroom', tile: 'muxomor', keys: ['5', 'm'] },
    { kind: SAND, name: 'Sand', tile: 'pesok', keys: ['6', 's'] },
  ];
  const SNAKE_TILES = { head: 'krelgolova', body: 'krel', tail: 'krelxvost' };
  const UNDO_DEPTH = 500;
  // While a stroke goes on, the rules run at most this often; at its end, at once.
  const STROKE_CHECK_MS = 80;
  // A replay of the proof lasts about this long, however many moves it has.
  const REPLAY_SECONDS = 15;
  // The verdict lists this many broken rules, and counts the rest, so the buttons
  // under it stay in sight; the red frames on the field show every one.
  const LISTED_PROBLEMS = 4;
  // A rules module that has not answered by then is said to be slow.
  const RULES_SLOW_MS = 8000;
  // A level's name, wherever it comes from, as the name field takes it.
  const NAME_LENGTH = 60;

  const $ = (id) => document.getElementById(id);
  const canvas = /** @type {HTMLCanvasElement} */ ($('field'));
  const ctx = canvas.getContext('2d');
  const index = (x, y) => (x - 1) * SIDE + (y - 1);

  const state = { level: 1, cells: newCells(), name: '' };
  let kind = FOOD;
  let filling = false;
  let cursor = null;  // {x, y} once the keyboard has moved it
  let hover = null;   // the cell under the mouse
  let marks = [];     // cells a broken rule or the proof names: {x, y}
  let snake = [];     // the start layout, head first
  let rules = null;
  const undoStack = [], redoStack = [];
  const listeners = [];
  const tiles = {};
  let scaled = {};    // the tiles at the canvas's cell size
  let cell = 10;      // canvas pixels a cell

  function newCells() {
    const cells = new Uint8Array(SIDE * SIDE).fill(EARTH);
    for (let i = 1; i <= SIDE; i++) {
      cells[index(i, 1)] = cells[index(i, SIDE)] = WATER;
      cells[index(1, i)] = cells[index(SIDE, i)] = WATER;
    }
    return cells;
  }

  function copy() {
    return { level: state.level, cells: state.cells.slice(), name: state.name };
  }

  // One message at a time, gone with the next change; actions are its buttons:
  // [{label, run}].
  function say(text, kind = 'info', actions = []) {
    const line = $('message');
    line.replaceChildren(text || '', ...actions.map(({ label, run }) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.addEventListener('click', run);
      return b;
    }));
    line.className = kind === 'error' ? 'error' : '';
  }

  // At most NAME_LENGTH characters, never half of one; shown, names are isolated
  // (bdi, or the isolate marks in a sentence) so no name turns the page's text round.
  function shortName(name) {
    const text = String(name || '');
    if (text.length <= NAME_LENGTH) return text;
    const cut = text.slice(0, NAME_LENGTH);
    return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
  }
  const isolated = (name) => `\u2068${name}\u2069`;

  // Drawing. The canvas has a pixel per device pixel, so the tiles, scaled by whole
  // cells with no smoothing, stay sharp at any size.
  function loadTiles() {
    const names = [...KINDS.map((k) => k.tile), ...Object.values(SNAKE_TILES)];
    return Promise.all([...new Set(names)].map((name) => {
      const img = new Image();
      img.src = `tiles/${name}.bmp`;
      tiles[name] = img;
      return img.decode();
    }));
  }

  function fit() {
    const stage = $('stage');
    const room = Math.max(40, Math.min(stage.clientWidth, stage.clientHeight) - 12);
    const dpr = window.devicePixelRatio || 1;
    cell = Math.max(1, Math.floor((room * dpr) / SIDE));
    canvas.width = canvas.height = cell * SIDE;
    canvas.style.width = canvas.style.height = `${(cell * SIDE) / dpr}px`;
    scaled = {};
    for (const [name, img] of Object.entries(tiles)) {
      const c = document.createElement('canvas');
      c.width = c.height = cell;
      const g = c.getContext('2d');
      g.imageSmoothingEnabled = false;
      g.drawImage(img, 0, 0, cell, cell);
      scaled[name] = c;
    }
    draw();
  }

  const tileOf = Object.fromEntries(KINDS.map((k) => [k.kind, k.tile]));

  function draw(cells = state.cells, body = snake) {
    if (!scaled.zemla) return;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    for (let x = 1; x <= SIDE; x++) {
      for (let y = 1; y <= SIDE; y++) {
        const tile = scaled[tileOf[cells[index(x, y)]]];
        if (tile) ctx.drawImage(tile, (x - 1) * cell, (y - 1) * cell);
      }
    }
    body.forEach((p, i) => {
      const tile = i === 0 ? SNAKE_TILES.head : i === body.length - 1 ? SNAKE_TILES.tail : SNAKE_TILES.body;
      ctx.drawImage(scaled[tile], (p.x - 1) * cell, (p.y - 1) * cell);
    });
    const frame = (p, colour, width) => {
      ctx.strokeStyle = colour;
      ctx.lineWidth = width;
      ctx.strokeRect((p.x - 1) * cell + width / 2, (p.y - 1) * cell + width / 2,
                     cell - width, cell - width);
    };
    const width = Math.max(2, Math.round(cell / 6));
    // Thin, so the cell under the mouse or the cursor still shows; under the marks.
    const thin = Math.max(1, Math.round(cell / 10));
    if (hover) frame(hover, 'rgba(255, 255, 255, 0.7)', thin);
    for (const m of marks) frame(m, '#ff2020', width);
    if (cursor && document.activeElement === canvas) {
      frame(cursor, '#000', 2 * thin);
      frame(cursor, '#fff', thin);
    }
  }

  // The snake's start cells belong to the level number, not to the painter.
  function onSnake(x, y) {
    return snake.some((p) => p.x === x && p.y === y);
  }

  function paint(x, y) {
    if (x < 1 || y < 1 || x > SIDE || y > SIDE || onSnake(x, y)) return false;
    const i = index(x, y);
    if (state.cells[i] === kind) return false;
    state.cells[i] = kind;
    return true;
  }

  // Every connected cell of the clicked cell's kind, four ways, takes the tool's kind.
  function fill(x, y) {
    const from = state.cells[index(x, y)];
    if (from === kind) return false;
    const todo = [[x, y]];
    let changed = false;
    while (todo.length) {
      const [cx, cy] = todo.pop();
      if (cx < 1 || cy < 1 || cx > SIDE || cy > SIDE) continue;
      if (state.cells[index(cx, cy)] !== from || onSnake(cx, cy)) continue;
      state.cells[index(cx, cy)] = kind;
      changed = true;
      todo.push([cx + 1, cy], [cx - 1, cy], [cx, cy + 1], [cx, cy - 1]);
    }
    return changed;
  }

  // Undo and redo keep whole levels: a stroke, a fill, a load or a level number is one
  // step. The name is typed, not painted: only undoing or redoing a load, which brought
  // a name, gives back the other name.
  function remember(before) {
    undoStack.push(before);
    if (undoStack.length > UNDO_DEPTH) undoStack.shift();
    redoStack.length = 0;
  }

  function restore(from, to) {
    if (!from.length || stroke) return;
    stopReplay();
    const s = from.pop();
    to.push({ ...copy(), named: s.named });
    state.level = s.level;
    state.cells = s.cells;
    if (s.named) state.name = s.name;
    changed();
  }

  // After every change: counters, tools, drawing, the verdict, and whoever listens.
  function changed(took) {
    say('');
    /** @type {HTMLSelectElement} */ ($('level-number')).value = String(state.level);
    const name = /** @type {HTMLInputElement} */ ($('level-name'));
    if (name.value !== state.name) name.value = state.name;
    /** @type {HTMLButtonElement} */ ($('undo')).disabled = !undoStack.length;
    /** @type {HTMLButtonElement} */ ($('redo')).disabled = !redoStack.length;
    layOutSnake();
    countCells();
    verdict(took);
    for (const fn of listeners) {
      try {
        fn();
      } catch (e) {
        console.error(e);
      }
    }
  }

  function layOutSnake() {
    snake = rules ? rules.startLayout(state.level) : [];
  }

  function countCells() {
    let food = 0, exits = 0;
    for (const c of state.cells) {
      if (c === FOOD) food++;
      else if (c === EXIT) exits++;
    }
    const show = (id, text, right) => {
      $(id).textContent = text;
      $(id).classList.toggle('off', !right);
    };
    show('food-count', `Food ${food}/10`, food === 10);
    show('exit-count', `Exit ${exits}/1`, exits === 1);
  }

  // The verdict: the rules at once in the page, then the proof in a worker.
  let worker = null, proving = false, proofId = 0, proof = null, proofStart = 0;

  function showVerdict(stateName, title, items = []) {
    const v = $('verdict');
    v.dataset.state = stateName;
    $('verdict-title').textContent = title;
    // Four and a count, not five and "1 more".
    const listed = items.length > LISTED_PROBLEMS + 1 ? items.slice(0, LISTED_PROBLEMS) : items;
    const lines = listed.map((item) => {
      const li = document.createElement('li');
      if (item.tag) {
        const code = document.createElement('code');
        code.textContent = item.tag;
        li.append(code, ' ');
      }
      li.append(item.message);
      return li;
    });
    if (listed.length < items.length) {
      const more = document.createElement('li');
      more.className = 'more';
      more.textContent = `and ${items.length - listed.length} more, framed in red on the field`;
      lines.push(more);
    }
    $('problems').replaceChildren(...lines);
    $('watch').hidden = stateName !== 'won';
  }

  // The rules' words; true when none is broken.
  function showRules(problems) {
    if (problems.length) {
      showVerdict('problems', problems.length === 1 ? 'One rule is broken' :
        `${problems.length} rules are broken`, problems);
    } else {
      showVerdict('checking', 'Every rule holds; checking that it can be won…');
    }
    return !problems.length;
  }

  function check() {
    if (!rules) return [];
    const problems = rules.check(state.level, state.cells);
    marks = problems.filter((p) => p.x > 0 && p.y > 0).map((p) => ({ x: p.x, y: p.y }));
    return problems;
  }

  // took: when the change began (an event's time), to note how long the verdict took.
  function verdict(took) {
    stopProof();
    proof = null;
    if (!rules) {
      draw();
      return;
    }
    if (showRules(check())) startProof();
    draw();
    if (took !== undefined) $('verdict').dataset.took = (performance.now() - took).toFixed(1);
  }

  function stopProof() {
    // The planner runs to its end once started: a proof of a level that changed since
    // is stopped with its worker.
    if (proving) {
      worker.terminate();
      worker = null;
      proving = false;
    }
  }

  function startProof() {
    if (!worker) {
      // A worker stopped half way may still have an answer or an error on its way
      // (an import cut short fails): only the current worker is heard.
      const w = new Worker('editor-worker.js');
      w.onmessage = (e) => {
        if (w !== worker || e.data.id !== proofId) return;
        proving = false;
        if (e.data.error) showVerdict('failed', `The proof failed: ${e.data.error}`);
        else proved(e.data.proof);
      };
      w.onerror = (e) => {
        e.preventDefault();
        if (w !== worker) return;
        proving = false;
        worker = null;
        showVerdict('failed', `The proof failed: ${e.message || 'the worker stopped'}`);
      };
      worker = w;
    }
    proving = true;
    proofStart = performance.now();
    worker.postMessage({ id: ++proofId, level: state.level, cells: state.cells.slice() });
  }

  function proved(p) {
    proof = p;
    $('verdict').dataset.proofMs = (performance.now() - proofStart).toFixed(0);
    if (p.won) {
      showVerdict('won', `Can be won: the snake eats all ten and leaves in ${p.moves.length} moves.`);
    } else {
      marks = p.stuck && p.stuck.x > 0 ? [p.stuck] : [];
      showVerdict('lost', 'No win found', [{ tag: '', message: p.why }]);
      draw();
    }
  }

  // The proof replayed: the snake takes the planner's moves, eating as it goes.
  let replay = null;
  const STEP = { U: [0, -1], D: [0, 1], L: [-1, 0], R: [1, 0] };

  function watch() {
    if (replay) {
      stopReplay();
      return;
    }
    if (!proof || !proof.won) return;
    const moves = proof.moves;
    const cells = state.cells.slice();
    const body = snake.map((p) => ({ ...p }));
    const perSecond = Math.max(12, moves.length / REPLAY_SECONDS);
    let done = 0, grow = false;
    const start = performance.now();
    $('watch').textContent = 'Stop';
    const tick = (now) => {
      const due = Math.min(moves.length, Math.floor(((now - start) / 1000) * perSecond));
      for (; done < due; done++) {
        const [dx, dy] = STEP[moves[done]];
        body.unshift({ x: body[0].x + dx, y: body[0].y + dy });
        if (grow) grow = false;
        else body.pop();
        const i = index(body[0].x, body[0].y);
        if (cells[i] === FOOD) {
          cells[i] = EARTH;
          grow = true;
        }
      }
      draw(cells, body);
      $('watch').textContent = `Stop (${done}/${moves.length})`;
      if (done < moves.length) replay.frame = requestAnimationFrame(tick);
      else replay.frame = setTimeout(stopReplay, 1500);
    };
    replay = { frame: requestAnimationFrame(tick) };
    canvas.dataset.replay = 'on';
  }

  function stopReplay() {
    if (!replay) return;
    cancelAnimationFrame(replay.frame);
    clearTimeout(replay.frame);
    replay = null;
    delete canvas.dataset.replay;
    $('watch').textContent = 'Watch';
    draw();
  }

  // Painting. A stroke runs from a press to its release; a drag paints every cell the
  // pointer crossed, however fast it went.
  let stroke = null;
  let pressing = false;  // the pointer gives the focus: no keyboard cursor for it

  function cellAt(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((e.clientX - r.left) / r.width) * SIDE) + 1,
      y: Math.floor(((e.clientY - r.top) / r.height) * SIDE) + 1,
    };
  }

  function beginStroke() {
    stopReplay();
    return { before: copy(), changed: false, lastCheck: 0 };
  }

  function endStroke(s, at) {
    if (!s.changed) return;
    remember(s.before);
    changed(at);
  }

  function paintLine(from, to) {
    const n = Math.max(Math.abs(to.x - from.x), Math.abs(to.y - from.y));
    let any = false;
    for (let i = 1; i <= n; i++) {
      any = paint(Math.round(from.x + ((to.x - from.x) * i) / n),
                  Math.round(from.y + ((to.y - from.y) * i) / n)) || any;
    }
    return any;
  }

  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || stroke) return;
    e.preventDefault();
    pressing = true;
    canvas.focus({ preventScroll: true });
    pressing = false;
    cursor = null;
    delete canvas.dataset.cursor;
    canvas.setPointerCapture(e.pointerId);
    const at = cellAt(e);
    stroke = beginStroke();
    stroke.pointer = e.pointerId;
    stroke.last = at;
    stroke.changed = filling ? fill(at.x, at.y) : paint(at.x, at.y);
    if (filling) {
      const s = stroke;
      stroke = null;
      endStroke(s, e.timeStamp);
    } else {
      draw();
      countCells();
    }
  });

  canvas.addEventListener('pointermove', (e) => {
    if (!stroke && e.pointerType === 'mouse') {
      const at = cellAt(e);
      if (!hover || at.x !== hover.x || at.y !== hover.y) {
        hover = at;
        if (!replay) draw();
      }
    }
    if (!stroke || e.pointerId !== stroke.pointer) return;
    e.preventDefault();
    const at = cellAt(e);
    if (at.x === stroke.last.x && at.y === stroke.last.y) return;
    if (paintLine(stroke.last, at)) {
      stroke.changed = true;
      countCells();
      // The rules follow a long stroke as it goes; the proof waits for its end.
      if (rules && e.timeStamp - stroke.lastCheck >= STROKE_CHECK_MS) {
        stroke.lastCheck = e.timeStamp;
        stopProof();
        showRules(check());
      }
      draw();
    }
    stroke.last = at;
  });

  const release = (e) => {
    if (!stroke || e.pointerId !== stroke.pointer) return;
    const s = stroke;
    stroke = null;
    endStroke(s, e.timeStamp);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('pointerleave', () => {
    hover = null;
    if (!replay) draw();
  });

  // The keyboard: the arrows move a cursor over the field, Space or Enter paints (or
  // fills) under it; the kind keys, B for fill, and the undo keys work anywhere but in
  // the name.
  // The cursor shows as soon as the field has the focus, above the snake's head,
  // where the snake sets off: Space paints there at once.
  function startCursor() {
    if (cursor) return;
    cursor = snake.length ? { x: snake[0].x, y: Math.max(1, snake[0].y - 1) } : { x: SIDE / 2, y: SIDE / 2 };
    canvas.dataset.cursor = `${cursor.x},${cursor.y}`;
  }
  canvas.addEventListener('focus', () => {
    if (!stroke && !pressing) startCursor();
    draw();
  });
  canvas.addEventListener('blur', () => draw());
  canvas.addEventListener('keydown', (e) => {
    const step = { ArrowUp: [0, -1], ArrowDown: [0, 1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] }[e.key];
    if (step) {
      e.preventDefault();
      if (!cursor) startCursor();
      else {
        cursor = { x: Math.min(SIDE, Math.max(1, cursor.x + step[0])),
                   y: Math.min(SIDE, Math.max(1, cursor.y + step[1])) };
      }
      canvas.dataset.cursor = `${cursor.x},${cursor.y}`;
      draw();
    } else if ((e.key === ' ' || e.key === 'Enter') && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      if (!cursor) startCursor();
      const s = beginStroke();
      s.changed = filling ? fill(cursor.x, cursor.y) : paint(cursor.x, cursor.y);
      endStroke(s, e.timeStamp);
    }
  });

  document.addEventListener('keydown', (e) => {
    const typing = e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement ||
      e.target instanceof HTMLTextAreaElement ||
      (e.target instanceof HTMLElement && e.target.isContentEditable);
    const key = e.key.toLowerCase();
    if ((e.ctrlKey || e.metaKey) && !e.altKey) {
      if (typing) return;
      if (key === 'z' && !e.shiftKey) restore(undoStack, redoStack);
      else if (key === 'y' || (key === 'z' && e.shiftKey)) restore(redoStack, undoStack);
      else return;
      e.preventDefault();
      return;
    }
    if (typing || e.altKey) return;
    const tool = KINDS.find((k) => k.keys.includes(key));
    if (tool) choose(tool.kind);
    else if (key === 'b') setFill(!filling);
  });

  // The panel.
  // The tool bar is one Tab stop, the chosen kind's button; the arrows, Home and End
  // choose among the kinds there.
  function choose(k) {
    kind = k;
    for (const b of /** @type {HTMLCollectionOf<HTMLElement>} */ ($('tools').children)) {
      const chosen = Number(b.getAttribute('data-kind')) === k;
      b.setAttribute('aria-pressed', String(chosen));
      b.tabIndex = chosen ? 0 : -1;
    }
  }

  $('tools').addEventListener('keydown', (e) => {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const at = KINDS.findIndex((k) => k.kind === kind);
    const to = { ArrowLeft: at - 1, ArrowUp: at - 1, ArrowRight: at + 1, ArrowDown: at + 1,
                 Home: 0, End: KINDS.length - 1 }[e.key];
    if (to === undefined) return;
    e.preventDefault();
    const next = KINDS[(to + KINDS.length) % KINDS.length].kind;
    choose(next);
    /** @type {HTMLElement} */ ($('tools').querySelector(`[data-kind="${next}"]`)).focus();
  });

  function setFill(on) {
    filling = on;
    $('fill').setAttribute('aria-pressed', String(on));
  }

  function buildPanel() {
    $('tools').replaceChildren(...KINDS.map((k) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.kind = String(k.kind);
      b.title = `${k.name} (${k.keys[0]} or ${k.keys[1].toUpperCase()})`;
      const img = document.createElement('img');
      img.src = `tiles/${k.tile}.bmp`;
      img.alt = '';
      const key = document.createElement('kbd');
      key.textContent = k.keys[0];
      b.append(img, k.name, key);
      b.addEventListener('click', () => choose(k.kind));
      return b;
    }));
    choose(kind);
    const number = /** @type {HTMLSelectElement} */ ($('level-number'));
    for (let n = 1; n <= 10; n++) number.append(new Option(String(n), String(n)));
    number.addEventListener('change', () => setLevel(Number(number.value)));
    $('level-name').addEventListener('input', (e) => {
      state.name = /** @type {HTMLInputElement} */ (e.target).value;
      for (const fn of listeners) fn();
    });
    $('fill').addEventListener('click', () => setFill(!filling));
    $('undo').addEventListener('click', () => restore(undoStack, redoStack));
    $('redo').addEventListener('click', () => restore(redoStack, undoStack));
    $('new').addEventListener('click', () => load({ level: 1, cells: newCells(), name: '' }));
    $('watch').addEventListener('click', watch);
  }

  function load(level) {
    const cells = level.cells;
    if (!(cells instanceof Uint8Array) || cells.length !== SIDE * SIDE) {
      throw new Error('a level has 1600 cells');
    }
    if (cells.some((c) => !tileOf[c])) throw new Error('a cell is none of the six kinds');
    const n = Number(level.level);
    if (!Number.isInteger(n) || n < 1 || n > 10) throw new Error('the level number is 1 to 10');
    stopReplay();
    remember({ ...copy(), named: true });
    state.level = n;
    state.cells = cells.slice();
    state.name = shortName(level.name);
    changed();
  }

  // The level number alone, as the chooser sets it: one step to undo.
  function setLevel(n) {
    stopReplay();
    remember(copy());
    state.level = n;
    changed();
  }

  buildPanel();
  // Sized before the tiles come, so nothing moves when they do.
  fit();
  new ResizeObserver(fit).observe($('stage'));
  const drawn = loadTiles().then(fit);
  // The rules' script or its wasm may be missing, cut or refused: the module then
  // fails, and the player hears why. One that is only slow to come is waited for, but
  // not in silence.
  const tryAgain = { label: 'Try again', run: () => location.reload() };
  const rulesLoaded = Promise.resolve().then(() => {
    if (typeof loadLevelRules !== 'function' || typeof KrelRulesModule !== 'function') {
      throw new Error('The rules script (rules.js) did not load.');
    }
    return loadLevelRules();
  });
  const slow = setTimeout(() => {
    showVerdict('slow', 'The rules have not loaded yet…');
    say('The rules (rules.wasm) are slow to come: the connection may be slow or gone. ' +
        'The page goes on waiting.', 'error', [tryAgain]);
  }, RULES_SLOW_MS);
  const ready = Promise.all([drawn, rulesLoaded]).then(([, r]) => {
    clearTimeout(slow);
    rules = r;
    window.krelEditor.rules = r;
    changed();
  }, (e) => {
    clearTimeout(slow);
    showVerdict('failed', 'The rules could not be loaded, so the editor can\'t check or keep a level.');
    // The module's own words (an abort's) mean nothing to a player.
    const why = e instanceof Error && e.message.startsWith('The rules script') ? e.message
      : 'The rules (rules.wasm) did not load, or came damaged.';
    say(`${why} The connection may have dropped.`, 'error', [tryAgain]);
    countCells();
    throw e;
  });

  // Offline: the game's service worker (installed from here too, for a player who comes
  // to the editor first) keeps the editor's files once asked.
  ready.then(() => {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js')
      .then(() => navigator.serviceWorker.ready)
      .then((registration) => registration.active.postMessage('keep the editor'))
      .catch(() => {});
  }, () => {});

  window.krelEditor = {
    ready,
    rules: null,
    level: copy,
    load,
    setLevel,
    shortName,
    isolated,
    onChange: (fn) => listeners.push(fn),
    say,
  };
})();
