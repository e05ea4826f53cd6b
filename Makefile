# Velloro: install what is missing, build, run, test.
BUILD ?= build
JOBS ?= $(shell nproc)
export CCACHE_SLOPPINESS = pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/velloro-ccache
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true
# The toolkit's precompiled header is large: its hash is kept rather than computed for every source.
export CCACHE_INODECACHE ?= true

.PHONY: deps test-deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

# What only the tests need on top (LibreOffice for the interoperability tests).
test-deps:
	bash scripts/install-deps.sh --tests

# The test build leaves the benchmarks out (make bench builds them optimised).
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DVELLORO_BUILD_BENCHMARKS=OFF

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds and starts the program.
run: build
	$(BUILD)/app/velloro

# Builds and runs every test (window tests get their own Xvfb server).
test: build test-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Optimised build of the benchmarks.
bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLORO_BUILD_TESTS=OFF
	cmake --build build-release -j $(JOBS)
	@for b in build-release/*/*_bench build-release/*/*/*_bench; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

clean:
	rm -rf $(BUILD) build-release
