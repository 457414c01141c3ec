#!/usr/bin/env bash
# Builds a release (`make release`): the Debian package, the Windows zip and the web zip
# of the commit checked out, each from fresh build trees in a fresh clone, so that
# nothing left in this tree's own build trees or uncommitted changes can slip in; then
# puts them in one folder with their SHA256SUMS and says where.
#   release.sh [OUT]   OUT defaults to build-release/ in this tree
# Anyone can check a download against SHA256SUMS, and against a build of their own, as
# two builds of one commit give the same bytes (docs/building.md, Releases).
set -euo pipefail
# cpack writes the modes of its own files into the package's headers.
umask 022

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-release}
jobs=${JOBS:-$(nproc)}
commit=$(git -C "$here" rev-parse HEAD)
version=$(sed -n 's/^project(Krel VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
if [ -n "$(git -C "$here" status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: this tree has uncommitted changes; the release is built from the commit" \
    "${commit:0:12} without them" >&2
fi

work="$out/work"
rm -rf "$work"
mkdir -p "$work"
src="$work/krel"
git clone --quiet --no-checkout "$here" "$src"
git -C "$src" checkout --quiet --detach "$commit"

log() { echo "release.sh: $*" >&2; }
# Each build's output goes to a log of its own; a failure shows its end.
step() {
  local name=$1
  shift
  if ! "$@" >>"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    log "$name failed; the whole log is $work/$name.log"
    exit 1
  fi
}

log "building the Debian package"
step package cmake -S "$src" -B "$work/package" -DCMAKE_BUILD_TYPE=Release -DKREL_SANITIZE=OFF \
  -DKREL_TESTS=OFF
step package cmake --build "$work/package" -j "$jobs"
step package cpack --config "$work/package/CPackConfig.cmake" -B "$work/package"

log "building the Windows zip"
step windows cmake -S "$src" -B "$work/windows" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKREL_TESTS=OFF
step windows cmake --build "$work/windows" -j "$jobs"

log "building the web zip"
# Debian's emscripten runs its JavaScript tools on the machine's node, which must find
# Debian's node modules there.
step web env NODE_PATH=/usr/share/nodejs emcmake cmake -S "$src" -B "$work/web" \
  -DCMAKE_BUILD_TYPE=Release -DKREL_TESTS=OFF
step web env NODE_PATH=/usr/share/nodejs cmake --build "$work/web" -j "$jobs"

folder="$out/krel-$version"
rm -rf "$folder"
mkdir -p "$folder"
cp "$work"/package/krel_"$version"_*.deb "$work/windows/krel-$version-win64.zip" \
  "$work/web/krel-$version-web.zip" "$folder/"
(cd "$folder" && LC_ALL=C sha256sum -- *.deb *.zip >SHA256SUMS)
rm -rf "$work"

echo "Krel $version (commit ${commit:0:12}) is in $folder:"
cat "$folder/SHA256SUMS"
