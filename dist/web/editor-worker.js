'use strict';
// The planner's proof, away from the page: it runs to its end once started, and the
// editor stops this worker when the level changes under it.
importScripts('rules.js', 'levelrules.js');

const rules = loadLevelRules();

self.onmessage = async (e) => {
  const { id, level, cells } = e.data;
  try {
    self.postMessage({ id, proof: (await rules).prove(level, cells) });
  } catch (error) {
    self.postMessage({ id, error: String(error.message || error) });
  }
};
