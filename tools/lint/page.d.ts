// The names the page's scripts share through the window, and what the emscripten glue
// (krel.js, rules.js) defines, as the scripts use them.
export {};
declare global {
  // emscripten's module object for the game: the page fills it before krel.js runs.
  var Module: any;
  var FS: any;
  // rules.js's factory: instantiates rules.wasm and resolves to the module.
  function KrelRulesModule(options?: object): Promise<any>;
  function loadLevelRules(): Promise<any>;
  var krelFullScreen: any;
  // Set by index.html when one of the page's own scripts could not be had.
  var krelPageFailed: boolean | undefined;
  // index.html's watch on a quiet server: loading.js reports what arrives.
  var krelLoading: { heard(): void; done(): void };
  var krelEditor: any;
}
declare global {
  // The keyboard lock, which only Chromium has: the page checks for it before use.
  interface Navigator {
    keyboard?: { lock(keys?: string[]): Promise<void> };
  }
}
