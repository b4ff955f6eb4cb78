# Newcomer entry points: each one installs what is missing, builds, then acts.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench fuzz package clean

setup:
	bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -G "Unix Makefiles"

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program and the preview module it loads; the tests wait for `make test`.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pennix
	./$(BUILD_DIR)/app/pennix

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The in-process benchmark, then the whole program started under Xvfb.
bench: build
	./$(BUILD_DIR)/bench/pennix_bench
	bash bench/whole_process.sh $(BUILD_DIR)

# The fuzzers (libFuzzer, clang), each for FUZZ_SECONDS over its seed corpus,
# built in $(BUILD_DIR)/fuzz-build.
FUZZ_SECONDS ?= 60
fuzz: setup
	bash fuzz/run.sh $(BUILD_DIR)/fuzz-build $(FUZZ_SECONDS)

# The Debian package, $(BUILD_DIR)/pennix_<version>_<architecture>.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)
