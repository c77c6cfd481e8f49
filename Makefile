# floebolt: the two commands of the README (play, test), plus bench and clean.
JOBS ?= $(shell nproc)
BUILD := build
PRESET := default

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
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:fast_unwind_on_malloc=0 \
		ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure --timeout 900

clean:
	rm -rf build build-sanitize
