// The page's scripts are plain scripts that every browser loads as they are, sharing a
// few names through the window; the editor's rules and the offline copy run in workers.
import js from '@eslint/js';
import globals from 'globals';

const strict = {
  ...js.configs.recommended.rules,
  eqeqeq: 'error',
  'prefer-const': 'error',
  'no-implicit-globals': 'error',
  'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
};

// What the page's scripts hand each other, and what the emscripten glue defines.
const pageNames = {
  krelFullScreen: 'readonly',
  krelLoading: 'readonly',
  krelEditor: 'readonly',
  loadLevelRules: 'readonly',
  KrelRulesModule: 'readonly',
  Module: 'writable',
  FS: 'readonly',
};

export default [
  { ignores: ['node_modules/', 'build*/', 'third_party/'] },
  {
    files: ['dist/web/*.js'],
    languageOptions: {
      sourceType: 'script',
      ecmaVersion: 2022,
      globals: { ...globals.browser, ...pageNames },
    },
    rules: strict,
  },
  {
    files: ['dist/web/editor-worker.js'],
    languageOptions: { globals: { ...globals.worker, loadLevelRules: 'readonly' } },
  },
  {
    files: ['dist/web/sw.js'],
    languageOptions: { globals: globals.serviceworker },
  },
  {
    files: ['tests/**/*.js', 'bench/**/*.js'],
    languageOptions: {
      sourceType: 'commonjs',
      ecmaVersion: 2022,
      globals: { ...globals.node, KrelRulesModule: 'readonly', loadLevelRules: 'readonly' },
    },
    rules: strict,
  },
  {
    files: ['eslint.config.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
    rules: strict,
  },
];
