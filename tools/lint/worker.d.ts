// What the editor's worker finds: rules.js's factory and levelrules.js's loader.
export {};
declare global {
  function KrelRulesModule(options?: object): Promise<any>;
  function loadLevelRules(): Promise<any>;
}
