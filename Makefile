# Two commands do everything on a fresh Debian machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build
TEST_BUILD := build-test
BENCH_BUILD := build-bench
PACKAGE_BUILD := build-package
FUZZ_BUILD := build-fuzz
# How long `make fuzz` runs each fuzz target.
FUZZ_SECONDS ?= 300
WINDOWS_BUILD := build-windows
WINDOWS_TEST_BUILD := build-test-windows
WINDOWS_TOOLCHAIN := cmake/mingw-w64-x86_64.cmake
WEB_BUILD := build-web
WEB_PORT ?= 8080
# Debian's emscripten runs its JavaScript tools on the machine's node, which must find
# Debian's node modules (acorn) there.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: deps build run test check bench fuzz install package windows web web-run web-bench release clean

# Each target installs only what it needs; see the groups in scripts/install-deps.sh.
deps:
	@bash scripts/install-deps.sh build

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKREL_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ../krel

test:
	@bash scripts/install-deps.sh test
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKREL_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@# The Windows build's suites under Wine (label wine), its menu compared with the
	@# Linux game's just built.
	cmake -S . -B $(WINDOWS_TEST_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DKREL_LINUX_GAME=$(CURDIR)/$(TEST_BUILD)/krel
	cmake --build $(WINDOWS_TEST_BUILD) -j $(JOBS)
	cd $(WINDOWS_TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@# The page in headless Chromium (label web), its menu compared with the Linux game's.
	@# The release tree serves: the tests build nothing of their own.
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DKREL_TESTS=ON -DKREL_LINUX_GAME=$(CURDIR)/$(TEST_BUILD)/krel
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS) -L web

# The quick loop: the suites that need no window, and the linters but clang-tidy, on
# the test build.
check:
	@bash scripts/install-deps.sh check
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKREL_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -R '^lint[.]'

bench:
	@bash scripts/install-deps.sh bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKREL_TESTS=OFF -DKREL_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/krel_bench
	python3 bench/real_program.py $(BENCH_BUILD)/krel $(BENCH_BUILD)/bench/bare_sdl

# The fuzz targets, built with clang's libFuzzer under the sanitizers, each run for
# FUZZ_SECONDS; `make test` only replays their seeds.
fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKREL_SANITIZE=ON -DKREL_TESTS=OFF -DKREL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_level fuzz_loop
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, from a Release tree of its own.
package:
	@bash scripts/install-deps.sh package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DKREL_SANITIZE=OFF -DKREL_TESTS=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@# cpack writes the modes of its own files into the package's headers.
	cd $(PACKAGE_BUILD) && umask 022 && cpack

# The Windows release, cross-built: $(WINDOWS_BUILD)/krel-<version>-win64.zip.
windows:
	@bash scripts/install-deps.sh windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release -DKREL_TESTS=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The browser release, built with emscripten: $(WEB_BUILD)/krel-<version>-web.zip, its
# folder in $(WEB_BUILD)/site.
web:
	@bash scripts/install-deps.sh web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The three release artifacts of the commit checked out, built from fresh trees in a
# clone, with their SHA256SUMS, in build-release/krel-<version>/ (RELEASE_DIR=... for
# another folder than build-release/).
release:
	@bash scripts/install-deps.sh package windows web
	JOBS=$(JOBS) bash scripts/release.sh $(RELEASE_DIR)

# The page served on this machine only; the address is printed.
web-run: web
	python3 scripts/serve_web.py $(WEB_BUILD)/site $(WEB_PORT)

# The page's budgets (size, first frame, CPU against a bare SDL page) in headless
# Chromium.
web-bench:
	@bash scripts/install-deps.sh web bench
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DKREL_BENCH=ON
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	python3 bench/web.py $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) \
	  $(WINDOWS_TEST_BUILD) build-release
