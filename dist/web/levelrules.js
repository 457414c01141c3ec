'use strict';
// The level rules of the game's own level compiler and planner (rules.wasm, loaded by
// rules.js before this file) for the editor page and its worker. A level's cells are
// a Uint8Array of 1600 kinds, column by column: index (x - 1) * 40 + (y - 1).
globalThis.loadLevelRules = function loadLevelRules() {
  const CELLS = 1600;
  const LEVEL_FILE_BYTES = 6400;
  // Far more than any level source's comments need; a larger file is no level.
  const MAX_SOURCE_BYTES = 1 << 20;

  return KrelRulesModule().then((m) => {
    // Reused by every call; the page is single-threaded, and so is each worker.
    const cellsIn = m._malloc(CELLS);
    const cellsOut = m._malloc(CELLS);
    const fileBytes = m._malloc(LEVEL_FILE_BYTES);

    const putCells = (cells) => {
      if (!cells || cells.length !== CELLS) throw new Error(`a level has ${CELLS} cells`);
      m.HEAPU8.set(cells, cellsIn);
      return cellsIn;
    };
    const takeCells = () => m.HEAPU8.slice(cellsOut, cellsOut + CELLS);
    // A string argument lives in the module's memory for the one call.
    const withText = (text, call) => {
      const size = m.lengthBytesUTF8(text) + 1;
      const at = m._malloc(size);
      try {
        m.stringToUTF8(text, at, size);
        return call(at);
      } finally {
        m._free(at);
      }
    };
    const json = (at) => JSON.parse(m.UTF8ToString(at));

    return {
      check: (level, cells) => json(m._krel_rules_check(level, putCells(cells))),
      startLayout: (level) => json(m._krel_rules_start_layout(level)),
      encodeLink(level, cells) {
        const code = m.UTF8ToString(m._krel_rules_encode_link(level, putCells(cells)));
        if (!code) throw new Error('Only a level 1 to 10 of the six kinds of cell fits a link.');
        return code;
      },
      decodeLink(text) {
        const read = withText(String(text), (at) => json(m._krel_rules_decode_link(at, cellsOut)));
        return read.error ? { error: read.error } : { level: read.level, cells: takeCells() };
      },
      levFile(cells) {
        m._krel_rules_lev_file(putCells(cells), fileBytes);
        return m.HEAPU8.slice(fileBytes, fileBytes + LEVEL_FILE_BYTES);
      },
      readLev(bytes) {
        // Only a file of the right size is read; any other is refused by its size alone.
        const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
        m.HEAPU8.set(data.subarray(0, LEVEL_FILE_BYTES), fileBytes);
        const read = json(m._krel_rules_read_lev(fileBytes, data.length, cellsOut));
        return read.error ? { error: read.error } : { cells: takeCells() };
      },
      sourceText(level, cells, name) {
        const at = putCells(cells);
        const written = withText(String(name || ''), (n) => json(m._krel_rules_source_text(level, at, n)));
        if (written.error) throw new Error(written.error);
        return written.text;
      },
      readSource(text) {
        text = String(text);
        if (text.length > MAX_SOURCE_BYTES) {
          return { error: 'This file is far too large to be a level source.' };
        }
        const read = withText(text, (at) => json(m._krel_rules_read_source(at, cellsOut)));
        if (read.error) return { error: read.error };
        const level = { cells: takeCells(), name: read.name };
        if (read.level !== undefined) level.level = read.level;
        return level;
      },
      // A shipped level as it ships: {level, cells, name}, or {error}.
      shipped(level) {
        const read = json(m._krel_rules_shipped(level, cellsOut));
        return read.error ? { error: read.error } : { level: read.level, cells: takeCells(), name: read.name };
      },
      prove: (level, cells) => json(m._krel_rules_prove(level, putCells(cells))),
    };
  });
};
