# The two commands: `make test` and `make run`. Everything else is a step of them.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SAMPLE ?= samples/welcome.pdf
CCACHE = $(shell command -v ccache 2>/dev/null)

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: setup configure build test run fuzz asan-test bench clean install uninstall package

setup:
	bash tools/setup.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

configure: $(BUILD_DIR)/build.ninja

build: setup configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/folivane $(SAMPLE)

# Installs what `make build` built under $(DESTDIR)$(PREFIX) (programs in
# bin, libraries in lib/folivane, data in share/folivane, the desktop entry,
# icons, AppStream file, MIME types and manual pages in share); it neither
# installs packages nor builds, so `sudo make install` runs nothing as root
# but the copy. `make uninstall` with the same PREFIX and DESTDIR removes
# exactly what was installed and the folders the install made (the list is
# kept in share/folivane/installed-files.txt).
BUILT = test -f $(BUILD_DIR)/build.ninja && test -x $(BUILD_DIR)/bin/folivane || { \
	  echo "$@: nothing is built in $(BUILD_DIR): run \`make build\` first, as yourself (not as root)" >&2; \
	  exit 1; }

install:
	@$(BUILT)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P packaging/uninstall.cmake

# The Debian package build/folivane_<version>-1_amd64.deb from what `make
# build` built (never part of `make test`); run it as the user who built.
package:
	@$(BUILT)
	cmake --build $(BUILD_DIR) --target package

# libFuzzer targets (clang) over a build with AddressSanitizer and
# UndefinedBehaviorSanitizer: each target replays its seeds and kept inputs,
# then fuzzes for FUZZ_SECONDS (FUZZ_JOBS at a time). `make test` replays the
# same inputs in the normal build (label fuzz-regression).
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
fuzz:
	bash tools/setup.sh --fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFV_FUZZ=ON \
	  -DFV_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))
	cmake --build build-fuzz -j $(JOBS) --target fuzz
	cd build-fuzz && ctest -L fuzz -j $(FUZZ_JOBS) --output-on-failure

# Every library, program and test built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the whole test suite run in that build.
# LeakSanitizer is on; testing/lsan.supp names the outside libraries' own
# one-time blocks.
asan-test:
	bash tools/setup.sh --fuzz
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFV_SANITIZE=ON \
	  $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# Builds every benchmark and every program the bench scripts run.
bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks

clean:
	rm -rf $(BUILD_DIR) build-fuzz build-asan
