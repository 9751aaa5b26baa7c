# The two commands of the README: `make run` and `make test`. Both install what is missing,
# then configure and build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SANITIZE_DIR ?= build-sanitize
# Seconds `make fuzz` gives each fuzz program.
FUZZ_SECONDS ?= 60
# Leaks fail a test as the other reports do: what a call loses adds up on a device that runs
# for days.
SANITIZE_ASAN_OPTIONS ?= detect_leaks=1
# Quiet about the suppressions it used: tests that check a program's stderr see only the
# program's own words.
SANITIZE_LSAN_OPTIONS ?= suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0

.PHONY: all deps configure build run test package configure-sanitize test-sanitize fuzz bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-device $(BUILD_DIR)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 300

# The desktop package in $(BUILD_DIR)/package: launcher, Vostrel.ini and Vostrel.cab.
package: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target vostrel_package

# The sanitizer build: clang, with the address and undefined-behaviour sanitizers (see the
# CE_SANITIZE option); the fuzz programs are made in it too.
configure-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCE_SANITIZE=ON $(CMAKE_ARGS) >/dev/null

# The whole suite again in the sanitizer build: any report fails its test. Reports also go to
# files, so that one from a program a test started and did not wait for, or whose stderr
# and exit code the test does not read, still fails the run.
SANITIZE_REPORTS = $(abspath $(SANITIZE_DIR))/reports
test-sanitize: configure-sanitize
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@rm -rf $(SANITIZE_REPORTS) && mkdir -p $(SANITIZE_REPORTS)
	@status=0; \
	ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS):log_path=$(SANITIZE_REPORTS)/report \
	  LSAN_OPTIONS=$(SANITIZE_LSAN_OPTIONS) \
	  UBSAN_OPTIONS=print_stacktrace=1:log_path=$(SANITIZE_REPORTS)/report \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) --timeout 600 || status=$$?; \
	for report in $(SANITIZE_REPORTS)/*; do \
	  [ -e "$$report" ] || continue; echo "== sanitizer report $$report"; cat "$$report"; status=1; \
	done; \
	exit $$status

# Runs every fuzz program for FUZZ_SECONDS, or those of FUZZ_TARGETS (fuzz/run says where
# what they find goes).
fuzz: configure-sanitize
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target fuzz_programs
	@LSAN_OPTIONS=$(SANITIZE_LSAN_OPTIONS) fuzz/run $(SANITIZE_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

bench: configure
	@scripts/install-deps --bench
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@scripts/run-benchmarks $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
