#!/usr/bin/env bash
# Runs each fuzz target built in $1 for $2 seconds (300 unless given), from its seed
# corpus. What it learns is kept in $1/fuzz-corpus/<target> for the next run; an
# input that fails is written to $1/fuzz-findings/ and ends the run with an error.
set -euo pipefail
# Absolute paths: the targets run in a folder of their own, where the game reads its
# levels.
build=$(realpath "${1:?usage: fuzz.sh BUILD_DIR [SECONDS]}")
seconds=${2:-300}
status=0
for target in level loop; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings"
  mkdir -p "$corpus" "$findings"
  echo "== fuzz_$target for $seconds s"
  # A level file is 6400 bytes; the level target's input adds 17 before it.
  SDL_AUDIODRIVER=dummy "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" \
    -max_len=8192 -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$corpus" "$build/tests/fuzz/seeds/$target" || status=1
done
exit $status
