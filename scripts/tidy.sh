#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the naming style and the bug-prone checks) on every
# source of the game, its tools and its tests that the build in $1 compiles.
set -euo pipefail
build=${1:?usage: tidy.sh BUILD_DIR}
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
python3 - "$build/compile_commands.json" <<'PY' | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet
import json, os, sys
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]))
    if path.split(os.sep)[0] in ("src", "tools", "tests", "bench") and path not in seen:
        seen.add(path)
        sys.stdout.write(path + "\0")
PY
