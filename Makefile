# floebolt: the two commands of the README (play, test), plus bench and clean.
JOBS ?= $(shell nproc)
BUILD := build
PRESET := default
# End-to-end tests that also draw on a desktop window: the sanitizers check them for errors only (below).
DESKTOP_E2E := AccountScreens|FriendsScreens|FriendsMeet

.PHONY: all deps build play test bench sanitize clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play

test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@scripts/bench

sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure --timeout 900 -LE 'screens|sdl' -E '$(DESKTOP_E2E)'
	@# Drivers the desktop loads and unloads leave leaks no suppression can name: check those runs for errors
	@# only. The desktop tests also count allocations with a replaced operator new, which the drivers' own C++
	@# allocations meet across library boundaries: the sanitizer's new/free pairing check is off there.
	@ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0 \
		ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure --timeout 900 -L 'screens|sdl'
	@ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure --timeout 900 -R '$(DESKTOP_E2E)'

clean:
	rm -rf build build-sanitize
