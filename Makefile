# Two commands on a fresh machine: `make run` and `make test`.
JOBS ?= 2
PACKAGES := g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev libadplug-dev seabios \
            libgtest-dev googletest libgmock-dev xvfb xauth xdotool tmux imagemagick python3 \
            libbenchmark-dev libgif-dev clang libclang-rt-14-dev zlib1g-dev libbz2-dev zip unzip \
            ansilove
STAMP := build/.deps-ok

.PHONY: all deps build debug asan run test bench fuzz clean

all: build

$(STAMP):
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
	@mkdir -p build && touch $(STAMP)

deps:
	@rm -f $(STAMP)
	@$(MAKE) --no-print-directory $(STAMP)

build: $(STAMP)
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

test: build asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	cmake --build --preset release --target qm_bench -j $(JOBS)
	./bench/run_all.sh

# Every parser's fuzz target, built with clang and run FUZZ_SECONDS each (longer by hand).
FUZZ_SECONDS ?= 20
FUZZ_TARGETS := qm_fuzz_ansi qm_fuzz_gif qm_fuzz_pcx qm_fuzz_zip qm_fuzz_rip \
                qm_fuzz_unshrink qm_fuzz_unreduce qm_fuzz_explode qm_fuzz_pack \
                qm_fuzz_textart_bin qm_fuzz_textart_xbin qm_fuzz_textart_adf qm_fuzz_textart_idf \
                qm_fuzz_textart_tundra qm_fuzz_textart_codes
fuzz: $(STAMP)
	cmake -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DOPT_FUZZ=ON -DOPT_TESTS=OFF -DOPT_BENCH=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	./fuzz/run_all.sh build/fuzz/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
