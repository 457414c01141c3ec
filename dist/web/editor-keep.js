'use strict';
// Where the player's levels go from the editor and come back from: the game (Play),
// links, the browser's storage and files. Whatever comes in is read whole by the rules
// before it reaches the field, so a broken link or file leaves everything as it was.
(function () {
  const editor = window.krelEditor;
  const keep = document.getElementById('keep');
  const MAX_LINK = 2000;
  const LEVELS = 'krel.levels'; // [{name, level, code}], the levels the player saved
  const CURRENT = 'krel.current'; // {level, code, name}, the field as last left
  const BIGGEST_FILE = 64 * 1024; // far above any level source

  function el(tag, props = {}, ...children) {
    const node = Object.assign(document.createElement(tag), props);
    node.append(...children);
    return node;
  }
  const button = (text, onclick, title = '') =>
    el('button', { type: 'button', textContent: text, onclick, title });

  function toBase64(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }

  // Links to this page (whatever it is called on its host) with the level in the
  // fragment, so no server ever sees it.
  const address = (kind, code) => new URL(`#${kind}=${code}`, location.href).href;

  // The browser's storage may be full, or refused outright in a private window: the
  // field is never touched because of it, and the player hears of it once.
  let storageWarned = false;
  function store(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
      return true;
    } catch {
      if (!storageWarned) {
        storageWarned = true;
        editor.say('The browser keeps nothing for this page (its storage is full or turned off): ' +
                   'download the level to keep it.', 'error');
      }
      return false;
    }
  }
  function stored(key) {
    try {
      return JSON.parse(localStorage.getItem(key));
    } catch {
      return undefined; // unreadable, or storage refused
    }
  }
  function storedLength(key) {
    try {
      return (localStorage.getItem(key) || '').length;
    } catch {
      return 0;
    }
  }
  const { isolated, shortName } = editor;
  const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

  function start(rules) {
    const encode = ({ level, cells }) => rules.encodeLink(level, cells);
    // Words for the player once, after the level the page opens with is on the field.
    const notes = [];

    // --- Play: the game page takes the level through the tab's own storage, and only
    // a level that keeps every rule: the game has no way out of one with nothing to
    // eat or no exit. One the planner found no win for may still be played.
    const brokenRules = (level, cells) => rules.check(level, cells).length;
    function play(level, cells) {
      const back = address('edit', rules.encodeLink(level, cells));
      try {
        const lev = toBase64(rules.levFile(cells));
        sessionStorage.setItem('krel.play', JSON.stringify({ level, lev, back }));
      } catch {
        editor.say('The browser refused to hand the level to the game ' +
                   '(its storage is turned off).', 'error');
        return false;
      }
      return true;
    }
    function playCurrent() {
      const { level, cells } = editor.level();
      const broken = brokenRules(level, cells);
      if (broken) {
        editor.say(`Not played: this level breaks ${plural(broken, 'rule', 'rules')}, listed ` +
                   'under the verdict. The game can only play a level that keeps them all.',
                   'error');
        return;
      }
      if (play(level, cells)) location.assign(new URL('index.html#play', location.href).href);
    }

    // --- Share: the two links, shown to copy, the editing one copied at once.
    const linkField = (id) => el('input', { readOnly: true, id, style: 'flex: 1; min-width: 0' });
    const editLink = linkField('keep-edit-link');
    const playLink = linkField('keep-play-link');
    const linkRow = (words, input) => el('label', { style: 'display: block; margin: 4px 0' }, words,
      el('div', { className: 'row' }, input, button('Copy', () => copy(input))));
    const shareBox = el('div', { id: 'keep-share', hidden: true },
      linkRow('Link to edit it', editLink), linkRow('Link to play it', playLink),
      button('Close', () => { shareBox.hidden = true; }));
    async function copy(input) {
      input.select();
      try {
        await navigator.clipboard.writeText(input.value);
        editor.say('The link is copied.', 'info');
      } catch {
        editor.say('Select the link and copy it.', 'info');
      }
    }
    function share() {
      const code = encode(editor.level());
      const links = [address('edit', code), address('play', code)];
      const longest = Math.max(...links.map((l) => l.length));
      if (longest > MAX_LINK) {
        editor.say(`This level's link would be ${longest} characters long, more than ${MAX_LINK} ` +
                   'that every browser takes: download it instead.', 'error');
        return;
      }
      [editLink.value, playLink.value] = links;
      shareBox.hidden = false;
      copy(editLink);
    }

    // --- Download: the .lev the desktop game reads and the source krel-levels reads.
    function fileName(extension) {
      const { level, name } = editor.level();
      // eslint-disable-next-line no-control-regex -- no control character in a file's name
      const base = name.replace(/[\x00-\x1f\\/:*?"<>|]+/g, '-').trim().slice(0, 60)
        .replace(/^\.+/, '');
      return `${base || `level-${level}`}.${extension}`;
    }
    function download(name, data, type) {
      const url = URL.createObjectURL(new Blob([data], { type }));
      el('a', { href: url, download: name }).click();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    }
    const downloadLev = () =>
      download(fileName('lev'), rules.levFile(editor.level().cells), 'application/octet-stream');
    function downloadSource() {
      const { level, cells, name } = editor.level();
      download(fileName('txt'), rules.sourceText(level, cells, name), 'text/plain');
    }

    // --- Open: a .lev (binary; it holds no level number, so the chooser's stays) or a source.
    const picker = el('input', { type: 'file', accept: '.lev,.txt', hidden: true,
                                 id: 'keep-file' });
    picker.onchange = async () => {
      const file = picker.files[0];
      picker.value = '';
      if (file) openFile(file.name, new Uint8Array(await file.arrayBuffer()));
    };
    // A .lev holds no level number, and each number starts the snake elsewhere: where
    // the chosen one starts it on a deadly cell, the numbers that would not are offered.
    const startTags = ['start-earth', 'start-room'];
    const startUnsafe = (level, cells) =>
      rules.check(level, cells).some((p) => startTags.includes(p.tag));
    function startHint(fileName, level, cells) {
      if (!startUnsafe(level, cells)) return;
      const safe = [];
      for (let n = 1; n <= 10; n++) if (!startUnsafe(n, cells)) safe.push(n);
      const file = isolated(fileName);
      if (!safe.length) {
        editor.say(`${file} holds no level number, and at no number does the snake start ` +
                   'safely on it.', 'error');
        return;
      }
      editor.say(`${file} holds no level number: at level ${level} the snake starts on a deadly ` +
                 `cell. It starts safely at level ${safe.join(', ')}.`, 'error',
                 safe.map((n) => ({ label: `Use level ${n}`, run: () => editor.setLevel(n) })));
    }

    function openFile(fileName, bytes) {
      const refuse = (why) => editor.say(`${isolated(fileName)} was not opened: ${why}`, 'error');
      if (bytes.length > BIGGEST_FILE) return refuse('it is far too large to be a level.');
      const title = fileName.replace(/\.[^.]*$/, '');
      if (/\.lev$/i.test(fileName) || bytes.includes(0)) {
        const read = rules.readLev(bytes);
        if (read.error) return refuse(read.error);
        const level = editor.level().level;
        editor.load({ level, cells: read.cells, name: title });
        return startHint(fileName, level, read.cells);
      }
      let text;
      try {
        text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch {
        return refuse('it is neither a .lev file nor a level source (text).');
      }
      const read = rules.readSource(text);
      if (read.error) return refuse(read.error);
      editor.load({ level: read.level || editor.level().level, cells: read.cells,
                    name: read.name || title });
    }

    // --- The player's levels, kept in the browser.
    // What cannot be read is dropped, and said once: the list is written back without it.
    let saved = stored(LEVELS);
    const keptText = storedLength(LEVELS);
    if (saved !== null && !Array.isArray(saved)) {
      notes.push(`The levels kept in this browser could not be read (${keptText} characters of ` +
                 'something else); they were dropped.');
      saved = [];
      store(LEVELS, saved);
    } else if (Array.isArray(saved)) {
      const readable = saved.filter((e) => e && typeof e.name === 'string' &&
                                           typeof e.code === 'string' && e.name.trim());
      if (readable.length < saved.length) {
        const dropped = saved.length - readable.length;
        notes.push(`${plural(dropped, 'entry', 'entries')} of the ${saved.length} in the levels ` +
                   `kept in this browser could not be read and ${dropped === 1 ? 'was' : 'were'} ` +
                   'dropped.');
        saved = readable;
        store(LEVELS, saved);
      }
      saved = saved.map((e) => ({ ...e, name: shortName(e.name) }));
    } else {
      saved = [];
    }
    const nameInput = el('input', { id: 'keep-name', placeholder: 'Save as…', maxLength: 60,
                                    style: 'flex: 1; min-width: 0' });
    const list = el('ul', { id: 'keep-list',
                            style: 'list-style: none; margin: 4px 0; padding: 0' });
    function drawList() {
      list.replaceChildren(...saved.map((entry) => {
        const remove = button('Delete', () => {
          // A second press deletes: a stray click loses nothing.
          if (remove.textContent !== 'Delete?') {
            remove.textContent = 'Delete?';
            return;
          }
          const rest = saved.filter((e) => e !== entry);
          if (store(LEVELS, rest)) {
            saved = rest;
            drawList();
          }
        }, `Delete ${isolated(entry.name)}`);
        const open = button('', () => openSaved(entry), `Open ${isolated(entry.name)}`);
        open.append(el('bdi', { textContent: entry.name }));
        return el('li', { className: 'row', style: 'margin-bottom: 4px' }, open, remove);
      }));
    }
    function saveCurrent() {
      const current = editor.level();
      const name = shortName(nameInput.value.trim() || current.name.trim() ||
                             `level-${current.level}`);
      const entry = { name, level: current.level, code: encode(current) };
      const rest = saved.filter((e) => e.name !== name);
      const next = [...rest, entry].sort((a, b) => a.name.localeCompare(b.name));
      if (!store(LEVELS, next)) return;
      const replaced = rest.length < saved.length;
      saved = next;
      nameInput.value = '';
      drawList();
      editor.say(replaced ? `Saved “${isolated(name)}” over the one before.` :
        `Saved “${isolated(name)}”.`, 'info');
    }
    function openSaved(entry) {
      const read = rules.decodeLink(entry.code);
      if (read.error) {
        return editor.say(`“${isolated(entry.name)}” could not be read: ${read.error}`, 'error');
      }
      editor.load({ level: read.level, cells: read.cells, name: entry.name });
    }

    // --- Links arriving: in the address the page opened with, or pasted into it later.
    // At the page's start a refusal waits for the level restored in the link's stead.
    function openLink(atStart = false) {
      const m = /^#(edit|play)=(.*)$/s.exec(location.hash);
      if (!m) return false;
      history.replaceState(null, '', location.pathname + location.search);
      const read = rules.decodeLink(m[2]);
      if (read.error) {
        if (atStart) notes.push(read.error);
        else editor.say(read.error, 'error');
        return false;
      }
      const broken = m[1] === 'play' ? brokenRules(read.level, read.cells) : 0;
      if (m[1] === 'play' && !broken && play(read.level, read.cells)) {
        location.replace(new URL('index.html#play', location.href).href);
        return true;
      }
      // Back from the game the level comes in a link, which has no room for its name.
      const last = stored(CURRENT);
      const name = last && last.code === m[2] && typeof last.name === 'string' ? last.name : '';
      editor.load({ level: read.level, cells: read.cells, name });
      if (broken) {
        editor.say(`This link's level was not played: it breaks ${plural(broken, 'rule', 'rules')}` +
                   ', listed under the verdict. Mend them here, then press Play.', 'error');
      }
      return true;
    }
    function restore() {
      const last = stored(CURRENT);
      if (last === null) return;
      const read = last && typeof last.code === 'string' ? rules.decodeLink(last.code) : null;
      if (!read || read.error) {
        // Never the player's doing: a later visit writes over it anyway.
        notes.push(`The level left in this browser last time could not be read ` +
                   `(${storedLength(CURRENT)} characters); it was dropped.`);
        try {
          localStorage.removeItem(CURRENT);
        } catch {
          // storage refused: nothing was kept to drop
        }
        return;
      }
      editor.load({ level: read.level, cells: read.cells, name: String(last.name || '') });
    }

    // --- The shipped levels, packed into the rules module, to start from.
    const shippedList = /** @type {HTMLSelectElement} */ (document.getElementById('shipped'));
    for (let n = 1; n <= 10; n++) {
      const level = rules.shipped(n);
      if (!level.error) shippedList.append(new Option(`${n}: ${level.name}`, String(n)));
    }
    shippedList.disabled = false;
    shippedList.addEventListener('change', () => {
      const n = Number(shippedList.value);
      shippedList.value = '';
      const level = rules.shipped(n);
      if (level.error) return editor.say(level.error, 'error');
      editor.load(level);
      editor.say(`Level ${n}, “${isolated(level.name)}”, as it ships: change it, then save ` +
                 'or share it as your own.', 'info');
    });

    keep.append(
      el('div', { className: 'row' },
        button('Play', playCurrent, 'Play this level in the game'),
        button('Share', share, 'Links to this level'),
        button('Download .lev', downloadLev, 'The file the desktop game reads'),
        button('Download source', downloadSource, 'The text krel-levels reads'),
        button('Open…', () => picker.click(), 'A .lev file or a level source')),
      picker, shareBox,
      el('details', { id: 'keep-levels' }, el('summary', {}, 'My levels'),
        el('form', { className: 'row', onsubmit: (e) => { e.preventDefault(); saveCurrent(); } },
          nameInput, el('button', { type: 'submit', textContent: 'Save' })),
        list));
    drawList();

    if (!openLink(true)) restore();
    if (notes.length) editor.say(notes.join(' '), 'error');
    addEventListener('hashchange', () => openLink());
    editor.onChange(() => {
      const { level, cells, name } = editor.level();
      store(CURRENT, { level, code: rules.encodeLink(level, cells), name });
    });
  }

  // Without the rules nothing can be read or written safely: the editor says why.
  editor.ready.then(() => start(editor.rules), () => {});
})();
