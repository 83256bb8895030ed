# Thin wrapper over the CMake presets.
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
WINDOWS_CTEST_FLAGS ?=

.PHONY: all build test asan-test windows windows-test dist-windows demo install deb bench fuzz \
	format clean

all: build

build:
	cmake --preset default $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS)

asan-test:
	cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The Windows program, cross-built with MinGW-w64: build-windows/tessarv.exe.
windows:
	cmake --preset windows $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset windows -j $(JOBS)

# Its tests run under Wine; the Linux build is what its lists are compared with.
windows-test: build windows
	ctest --preset windows -j $(JOBS) $(WINDOWS_CTEST_FLAGS)

# A zip for Windows sysops: the program, README, the manual as text, and
# the sample board.
dist-windows: windows
	sh packaging/dist-windows.sh build-windows

demo: build
	sh examples/run-demo.sh build

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package, built from a copy of the tracked files in build/deb/.
deb:
	sh packaging/build-deb.sh

bench: build
	sh bench/run.sh

fuzz:
	sh fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-debug build-asan build-fuzz build-windows
