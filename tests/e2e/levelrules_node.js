'use strict';
// The level rules as the editor's page and worker get them (rules.js, rules.wasm and
// levelrules.js from the site), run in node: the shipped levels read, pass, travel and
// are won; broken input is refused in words. Usage: node levelrules_node.js SITE LEVELS RUN
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [site, sources, run] = process.argv.slice(2);

// What rules.js looks for in a worker; the wasm is handed over rather than fetched.
globalThis.importScripts = () => {};
globalThis.self = { location: { href: 'file:///' } };
vm.runInThisContext(fs.readFileSync(path.join(site, 'rules.js'), 'utf8'));
const wasmBinary = fs.readFileSync(path.join(site, 'rules.wasm'));
const loadModule = KrelRulesModule;
globalThis.KrelRulesModule = (options) => loadModule({ ...options, wasmBinary });
vm.runInThisContext(fs.readFileSync(path.join(site, 'levelrules.js'), 'utf8'));

const SIDE = 40;
const at = (x, y) => (x - 1) * SIDE + (y - 1);
const [FOOD, EXIT, WATER, MUSHROOM, , EARTH] = [0, 1, 2, 3, 4, 5];

// Earth inside a ring of water, as a new level in the editor starts.
function ringed() {
  const cells = new Uint8Array(SIDE * SIDE).fill(EARTH);
  for (let i = 1; i <= SIDE; ++i) {
    for (const [x, y] of [[i, 1], [i, SIDE], [1, i], [SIDE, i]]) cells[at(x, y)] = WATER;
  }
  return cells;
}

// Passes every rule and can't be won: the tenth food lies in a room of nine cells
// behind a corridor one cell wide, too small for a snake of ten to turn round in.
function unwinnable() {
  const cells = ringed();
  for (let y = 5; y <= 21; y += 2) cells[at(6, y)] = FOOD;
  cells[at(20, 2)] = EXIT;
  for (let x = 29; x <= 33; ++x) {
    for (let y = 3; y <= 7; ++y) if (x === 29 || x === 33 || y === 3 || y === 7) cells[at(x, y)] = MUSHROOM;
  }
  for (let y = 7; y <= 10; ++y) {
    cells[at(30, y)] = MUSHROOM;
    cells[at(31, y)] = EARTH;
    cells[at(32, y)] = MUSHROOM;
  }
  cells[at(31, 4)] = FOOD;
  return cells;
}

async function main() {
  const rules = await loadLevelRules();

  const layout = rules.startLayout(1);
  assert.strictEqual(layout.length, 10);
  assert.deepStrictEqual(layout[0], { x: 25, y: 25 });
  assert.deepStrictEqual(rules.startLayout(11), []);
  for (const n of [0, 11, -1]) assert.match(rules.shipped(n).error, /no shipped level/);

  for (let level = 1; level <= 10; ++level) {
    const name = String(level).padStart(2, '0') + '.txt';
    const read = rules.readSource(fs.readFileSync(path.join(sources, name), 'utf8'));
    assert.ok(!read.error, `${name}: ${read.error}`);
    assert.strictEqual(read.level, level);
    assert.deepStrictEqual(rules.check(level, read.cells), [], name);

    const code = rules.encodeLink(level, read.cells);
    assert.ok(code.length <= 2000);
    const linked = rules.decodeLink(code);
    assert.strictEqual(linked.level, level);
    assert.deepStrictEqual(linked.cells, read.cells);

    const lev = rules.levFile(read.cells);
    assert.deepStrictEqual(Buffer.from(lev), fs.readFileSync(path.join(run, `${level}.lev`)), name);

    // The copy packed into the module for the editor's chooser is the same level.
    const shipped = rules.shipped(level);
    assert.deepStrictEqual(shipped, { level, cells: read.cells, name: read.name }, name);
    assert.deepStrictEqual(rules.readLev(lev).cells, read.cells);

    const again = rules.readSource(rules.sourceText(level, read.cells, read.name));
    assert.deepStrictEqual(again, read);

    const start = performance.now();
    const proof = rules.prove(level, read.cells);
    const took = performance.now() - start;
    assert.ok(proof.won, `${name}: ${proof.why}`);
    assert.strictEqual(proof.eaten, 10);
    assert.match(proof.moves, /^U[UDLR]+$/);
    console.log(`level ${level}: can be won in ${proof.moves.length} steps, proved in ${took.toFixed(0)} ms`);
  }

  const start = performance.now();
  const lost = rules.prove(1, unwinnable());
  console.log(`unwinnable: ${lost.why} at (${lost.stuck.x}, ${lost.stuck.y}) after ` +
              `${lost.moves.length} steps, in ${(performance.now() - start).toFixed(0)} ms`);
  assert.deepStrictEqual([lost.won, lost.eaten], [false, 9]);
  assert.match(lost.why, /^no win found/);
  assert.ok(lost.stuck.x > 1 && lost.stuck.x < SIDE && lost.stuck.y > 1 && lost.stuck.y < SIDE);

  // The verdict names each rule and marks the cells it names.
  const open = ringed();
  open[at(1, 12)] = EARTH;
  const verdict = rules.check(1, open);
  assert.deepStrictEqual(verdict.map((p) => p.tag), ['ring', 'food-count', 'exit-count']);
  assert.deepStrictEqual([verdict[0].x, verdict[0].y], [1, 12]);
  assert.deepStrictEqual([verdict[1].x, verdict[1].y], [0, 0]);

  const refusals = [
    [rules.decodeLink(''), /no level/],
    [rules.decodeLink('A'.repeat(2001)), /too long/],
    [rules.decodeLink('%'.repeat(803)), /character 1 \('%'\)/],
    [rules.readLev(new Uint8Array(6399)), /6400 bytes; this one has 6399/],
    [rules.readLev(new Uint8Array(7000)), /this one has 7000/],
    [rules.readLev(Object.assign(rules.levFile(ringed()), { 4: 42 })), /cell \(1, 2\) holds 42/],
    [rules.readSource('define ! 42\n' + '!'.repeat(40) + '\n'), /line 2: the field has 1 rows/],
    [rules.readSource(`define ! 42\n\n${('!' + '.'.repeat(39) + '\n').repeat(40)}`),
     /cell \(1, 1\) holds 42/],
    [rules.readSource('x'.repeat(2 << 20)), /too large/],
  ];
  for (const [read, message] of refusals) {
    assert.ok(read.error, JSON.stringify(read).slice(0, 200));
    assert.match(read.error, message);
    assert.deepStrictEqual(Object.keys(read), ['error']);
  }
  assert.throws(() => rules.encodeLink(11, ringed()), /fits a link/);
  assert.throws(() => rules.check(1, new Uint8Array(10)), /1600 cells/);
  console.log('level rules: all passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
