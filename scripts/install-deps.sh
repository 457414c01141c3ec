#!/usr/bin/env bash
# Installs the Debian packages that one make target needs, and nothing more:
#   install-deps.sh build     compiler, CMake and the libraries and font the game uses
#   install-deps.sh check     build, plus what the unit suites and the linters need (make check)
#   install-deps.sh test      build, plus every test suite's tools
#   install-deps.sh bench     build, plus the benchmark's X server and screenshots, and
#                             Lighthouse for the page's bench (bench/package-lock.json)
#   install-deps.sh package   build, plus the Debian packaging tools
#   install-deps.sh fuzz      build, plus clang and its libFuzzer
#   install-deps.sh windows   build, plus the mingw-w64 cross compiler and Wine
#   install-deps.sh web       build, plus emscripten, headless Chromium and what the page's
#                             tests and font subset need
# Several groups may be named at once. Does nothing when all of them are present.
#   install-deps.sh --list GROUP...   prints the packages the groups stand for, one a
#                                     line, and installs nothing
set -euo pipefail

build=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  # The title bar of a window on a Wayland desktop that leaves it to the client.
  libdecor-0-plugin-1-cairo
  # The window's icon is drawn from dist/krel.svg at build time and read back into
  # the game's source.
  librsvg2-bin libpng-dev
)
# Real-window tests: an X server with no core fonts (the game draws its own boxes), a
# light window manager to run under, key presses and screenshots.
xserver=(xvfb xdotool x11-utils x11-apps imagemagick python3 libx11-6)
# A Wayland compositor that runs as a window inside that X server, for the game's
# native Wayland display.
wayland=(weston)
# The unit suites: GoogleTest, and Python for the install-script test and the fuzz
# targets' seeds.
check=(googletest libgtest-dev python3)
# The checkers of the page's scripts and of the Python: ESLint and TypeScript come from
# npm at the versions package-lock.json pins (installed below), run on Debian's node.
lint=(nodejs pyflakes3)
test=(
  "${check[@]}"
  "${lint[@]}"
  # Loads the machine to check that the tests hold on a busy one (docs/testing.md).
  stress-ng
  clang-tidy
  openbox
  "${xserver[@]}"
  "${wayland[@]}"
)
bench=("${xserver[@]}" "${wayland[@]}" nodejs chromium)
# lintian: Debian's own checker passes the package (tests/package).
package=(dpkg-dev file appstream desktop-file-utils groff-base lintian)
# clang, and the run-time libraries that hold its libFuzzer (-fsanitize=fuzzer); the
# seed corpora are written by a script.
fuzz=(clang libclang-rt-14-dev python3)
# The Windows build: a cross compiler with posix threads (C++ threads and
# std::chrono need them) and its binutils (objdump checks the exe's imports), and
# Wine to run the tests. googletest carries the sources the cross-built suites compile.
# icoutils packs the exe's icon from its sizes, and lists the exe's resources for the
# tests.
windows=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 icoutils
  wine wine64 googletest
)
# The browser build: Debian's emscripten (its frozen system-library cache, nothing
# fetched) and fonttools to cut the face down to the glyphs the game draws; for the
# page's tests, headless Chromium, driven over its DevTools socket from Python, and the
# two other engines players have, each through its own driver: Firefox ESR (its
# built-in WebDriver BiDi) and WebKitGTK (WebKitWebDriver, under Xvfb). zopfli packs the
# gzip copies the page fetches, a twentieth smaller than gzip -9.
web=(emscripten fonttools zopfli chromium python3 firefox-esr webkit2gtk-driver xvfb)

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
[ $# -gt 0 ] || set -- build
packages=("${build[@]}")
for group in "$@"; do
  case "$group" in
    build) ;;
    check) packages+=("${check[@]}" "${lint[@]}") ;;
    # make test builds and checks the package, the Windows build and the web page too
    test) packages+=("${test[@]}" "${package[@]}" "${windows[@]}" "${web[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    package) packages+=("${package[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    web) packages+=("${web[@]}") ;;
    *)
      echo "install-deps.sh: unknown group '$group' (build, check, test, bench, package, fuzz, windows, web)" >&2
      exit 2
      ;;
  esac
done

if $list; then
  printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Debian's nodejs comes without npm, which is a package of its own there; a node that
# brings its own npm must not have Debian's put beside it.
if printf '%s\n' "${packages[@]}" | grep -qx nodejs && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  # Each package once, in the order first named.
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages at the versions a lock file pins, into the node_modules beside it, run on
# Debian's node; again only when the lock file has changed since the last install.
npm_install() {  # folder, what
  local dir stamp
  dir=$(cd "$(dirname "$0")/../$1" && pwd)
  stamp=$dir/node_modules/.krel-package-lock.json
  if ! cmp -s "$dir/package-lock.json" "$stamp"; then
    echo "Installing $2 from npm ($1/package-lock.json)"
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$dir/package-lock.json" "$stamp"
  fi
}
# The linters of the page's scripts.
if printf '%s\n' "${packages[@]}" | grep -qx nodejs; then
  npm_install . "the linters"
fi
# The page's bench audits it with Lighthouse, run on Debian's chromium.
if [[ " $* " == *" bench "* ]]; then
  npm_install bench Lighthouse
fi
