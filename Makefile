# The two commands of the README, for those who have make: `make run` and `make
# test` (./run and ./test install make first). Both install what is missing from
# Debian's packages first; run only what building and running the demo needs.

BUILD      ?= build
RUN_BUILD  ?= build-run
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
WEB_TREE   ?= build-web-tree
WEB_PORT   ?= 8000
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps build build-asan web web-serve web-test-deps bench lint fuzz clean \
  install uninstall package

deps:
	@scripts/install-deps test

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARTICLES_TOOLS=ON \
	  -DPARTICLES_TESTS=ON -DPARTICLES_WEB_BUILD=$(abspath $(WEB_BUILD)) \
	  -DPARTICLES_WEB_TOOLS=$(abspath $(WEB_TREE))/bin $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPARTICLES_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)

# Only the program and its image: no tools, tests or benchmarks, nor their
# packages. A build directory of its own leaves the tests' build as it is.
run:
	@scripts/install-deps run
	@cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARTICLES_TOOLS=OFF \
	  -DPARTICLES_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RUN_BUILD) -j$(JOBS) --target particles
	@$(RUN_BUILD)/bin/particles

# install and package build the program and the tools in $(BUILD); a new build
# directory leaves the tests out (their packages may be missing), one that make
# test made keeps them.
NO_NEW_TESTS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DPARTICLES_TESTS=OFF)

# The program and the tools under PREFIX (/usr/local unless the build directory
# was configured otherwise); DESTDIR is honoured. uninstall removes what the last
# install into the same place wrote.
install:
	@scripts/install-deps install
	@cmake -S . -B $(BUILD) -DPARTICLES_TOOLS=ON $(NO_NEW_TESTS) \
	  $(if $(PREFIX),-DCMAKE_INSTALL_PREFIX=$(PREFIX)) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@cmake --install $(BUILD)

uninstall:
	@cmake $(if $(PREFIX),-DCMAKE_INSTALL_PREFIX=$(PREFIX)) -P $(BUILD)/uninstall.cmake

# $(BUILD)/package/particles_<version>_amd64.deb
package:
	@scripts/install-deps package
	@cmake -S . -B $(BUILD) -DPARTICLES_TOOLS=ON $(NO_NEW_TESTS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)
	@cd $(BUILD) && cpack -G DEB

# The demo in a web browser, built with Debian's Emscripten: the page, its script,
# its WebAssembly module and the particle image in $(WEB_BUILD)/, a static folder to
# serve as it is; the CMake tree in $(WEB_TREE)/, with the tools that the web tests
# run under Node in its bin/.
# Emscripten's own tools run on Node.js and need the modules of Debian's Node.js
# packages (acorn), which a Node.js from elsewhere does not look for.
EM_NODE_PATH := $(firstword $(wildcard /usr/share/nodejs /usr/lib/nodejs))
web: deps
	@NODE_PATH=$(EM_NODE_PATH) emcmake cmake -S . -B $(WEB_TREE) -DCMAKE_BUILD_TYPE=Release \
	  -DPARTICLES_WEB_DIR=$(abspath $(WEB_BUILD)) >/dev/null
	@NODE_PATH=$(EM_NODE_PATH) cmake --build $(WEB_TREE) -j$(JOBS)

# Serves the page on this machine only; open the address it prints.
web-serve: web
	@echo "particles: http://127.0.0.1:$(WEB_PORT)/"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)

# The browser test's driver, puppeteer-core as pinned in tests/web/package-lock.json.
web-test-deps: deps
	@scripts/install-web-test-deps

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the browser build's tests run once, in the first round).
test: build build-asan web web-test-deps
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# The simulation's figures, whole frames on Mesa's software renderer, and the
# program's resident memory beside a bare window (under an Xvfb of its own).
bench: build
	@$(BUILD)/bench/particles-bench
	@$(BUILD)/bench/particles-frame-bench
	@python3 bench/memory.py $(BUILD)

# clang-tidy with the committed configuration, and a clang-format check.
lint: build
	@scripts/lint $(BUILD)

# The PNG decoder under libFuzzer for FUZZ_SECONDS, from generated seeds and every
# input kept in tests/fuzz/regressions. A crash leaves its input in $(FUZZ_BUILD)/.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARTICLES_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@mkdir -p $(FUZZ_BUILD)/corpus
	@$(FUZZ_BUILD)/tests/fuzz/make_seeds $(FUZZ_BUILD)/corpus
	@$(FUZZ_BUILD)/tests/fuzz/png_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus tests/fuzz/regressions

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_TREE) \
	  build-release-clang
