#!/usr/bin/env bash
# The checkers beside clang-tidy, each with no finding allowed:
#   lint.sh js       ESLint (eslint.config.mjs) and TypeScript's checker over the page's
#                    scripts, its workers and the node test (tools/lint/tsconfig.*.json)
#   lint.sh python   pyflakes over the tests, benchmarks and scripts
# The npm tools come from `bash scripts/install-deps.sh check` (package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  js)
    bin=node_modules/.bin
    if [ ! -x "$bin/eslint" ] || [ ! -x "$bin/tsc" ]; then
      echo "lint.sh: ESLint and TypeScript are not installed; run: bash scripts/install-deps.sh check" >&2
      exit 1
    fi
    "$bin/eslint" --max-warnings 0 .
    for program in page worker node; do
      "$bin/tsc" -p "tools/lint/tsconfig.$program.json"
    done
    ;;
  python)
    pyflakes3 tests bench scripts
    ;;
  *)
    echo "usage: lint.sh js|python" >&2
    exit 2
    ;;
esac
