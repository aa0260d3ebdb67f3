# Two commands on a fresh machine: `make run` and `make test`.
JOBS ?= 2

# Debian packages, by what needs them. `make run` installs only the program's own; `make deps`,
# `make test`, `make bench` and `make fuzz` install them all.
# The program: compiler, build tools, and the libraries and data it builds from.
RUN_PACKAGES := g++ cmake ninja-build pkg-config python3 libsdl2-dev libx11-dev libpng-dev \
                libadplug-dev seabios zlib1g-dev libbz2-dev
# The tests: googletest, and the X server, window tools, terminal and picture tools they drive;
# strace and a sound server watch a whole run write nothing.
TEST_PACKAGES := libgtest-dev googletest libgmock-dev xvfb xauth xdotool tmux imagemagick zip unzip \
                 strace pulseaudio
# The benchmarks (giflib is the GIF decoder's yardstick, ansilove the renderer's).
BENCH_PACKAGES := libbenchmark-dev libgif-dev ansilove
# The fuzz targets: clang with libFuzzer.
FUZZ_PACKAGES := clang libclang-rt-14-dev
PACKAGES := $(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(FUZZ_PACKAGES)

RUN_STAMP := build/.deps-run-ok
STAMP := build/.deps-ok

.PHONY: all deps build build-all debug asan run test bench fuzz clean

all: build

# Installs whichever of the packages in $(1) are missing.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
endef

$(RUN_STAMP):
	$(call install_missing,$(RUN_PACKAGES))
	@mkdir -p build && touch $(RUN_STAMP)

$(STAMP):
	$(call install_missing,$(PACKAGES))
	@mkdir -p build && touch $(STAMP) $(RUN_STAMP)

deps:
	@rm -f $(STAMP)
	@$(MAKE) --no-print-directory $(STAMP)

# The program alone (tests and benchmarks are built by `make test` and `make bench`).
build: $(RUN_STAMP)
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target qmorix
	@ln -sf release/src/qmorix build/qmorix

# Everything of the release build: the program, the tests, the benchmarks. Configuring again
# picks up the test and benchmark libraries installed since a `make run`.
build-all: $(STAMP)
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@ln -sf release/src/qmorix build/qmorix

debug: $(STAMP)
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

asan: $(STAMP)
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

run: build
	./build/qmorix --dir=samples

test: build-all asan
	ctest --preset release -j $(JOBS) --no-tests=error
	ctest --preset asan -j $(JOBS) --no-tests=error

bench: build-all
	cmake --build --preset release --target qm_bench -j $(JOBS)
	./bench/run_all.sh

# Every parser's fuzz target, built with clang and run FUZZ_SECONDS each (longer by hand).
FUZZ_SECONDS ?= 15
FUZZ_TARGETS := qm_fuzz_ansi qm_fuzz_gif qm_fuzz_pcx qm_fuzz_zip qm_fuzz_rip \
                qm_fuzz_unshrink qm_fuzz_unreduce qm_fuzz_explode qm_fuzz_pack \
                qm_fuzz_textart_bin qm_fuzz_textart_xbin qm_fuzz_textart_adf qm_fuzz_textart_idf \
                qm_fuzz_textart_tundra qm_fuzz_textart_codes qm_fuzz_sauce qm_fuzz_stroked_font \
                qm_fuzz_scan qm_fuzz_script qm_fuzz_key_decoder
fuzz: $(STAMP)
	cmake -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DOPT_FUZZ=ON -DOPT_TESTS=OFF -DOPT_BENCH=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	./fuzz/run_all.sh build/fuzz/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
