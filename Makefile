# Vantor: every entry installs what it needs, configures once and rebuilds only what changed.
NPROC       := $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 3

.PHONY: deps run build test package bench asan fuzz fuzz-smoke clean

deps:
	@scripts/install-deps

build/release/build.ninja:
	cmake --preset release

build: deps build/release/build.ninja
	cmake --build --preset release

run: build
	build/release/vantor

# Fuzz smoke first so that CTest's summary stays the last lines.
test: build fuzz-smoke
	ctest --preset release -j $(NPROC)

# The .deb and the .tar.gz of the installed tree, in build/release/.
package: build
	cmake --build --preset release --target package

bench: deps build/release/build.ninja
	cmake --build --preset release --target vantor_bench
	build/release/bench/vantor_bench $(BENCH_ARGS)

# The sanitizer build is clang's; a build folder configured with another compiler is made anew.
asan: deps
	@grep -qs '^CMAKE_CXX_COMPILER:.*clang++$$' build/asan/CMakeCache.txt || { rm -rf build/asan && cmake --preset asan; }
	cmake --build --preset asan
	ctest --preset asan -j $(NPROC)

# The harnesses need clang; without it the smoke is skipped and `make fuzz` says why.
fuzz-smoke:
	@if command -v clang++ >/dev/null 2>&1; then scripts/run-fuzz $(SMOKE_SECONDS); \
	else echo "fuzz smoke skipped: clang++ not installed"; fi

fuzz: deps
	scripts/run-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
