# Vexa: `make` builds build/vexa; `make test` runs every test; `make demo` runs the tour.
# `make test SANITIZE=1` builds with AddressSanitizer/UBSan into build-sanitize.
# `make fuzz` builds the libFuzzer targets into build-fuzz; `make fuzz-smoke` runs each for 30 s.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_SANITIZE=ON
else
BUILD ?= build
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release
endif

.PHONY: all vexa test demo bench clean fuzz fuzz-smoke re2
all: vexa

$(BUILD)/CMakeCache.txt: | re2
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# `match` uses the RE2 library (libre2-dev). Root with apt-get installs it; anyone else gets the
# line to type, and the build leaves `match` out. A build configured before RE2 was there is
# configured again once it is.
re2:
	@pkg-config --exists re2 2> /dev/null || \
	if [ "$$(id -u)" = 0 ] && command -v apt-get > /dev/null; then \
	    echo "Installing libre2-dev for 'match'"; \
	    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libre2-dev; } > /dev/null 2>&1 || \
	        echo "note: apt-get could not install libre2-dev; building without 'match'"; \
	else \
	    echo "note: 'match' needs RE2: sudo apt-get install libre2-dev (building without it)"; \
	fi

vexa: re2 $(BUILD)/CMakeCache.txt
	@if pkg-config --exists re2 2> /dev/null && grep -q '^RE2_FOUND:INTERNAL=$$' $(BUILD)/CMakeCache.txt 2> /dev/null; then \
	    cmake -S . -B $(BUILD) $(CMAKE_FLAGS); fi
	cmake --build $(BUILD) -j $(JOBS)

test: vexa
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: vexa
	cd examples && ../$(BUILD)/vexa tour.vx

bench: vexa
	bench/run-all $(BUILD)/vexa

fuzz: vexa
	$(MAKE) -f fuzz/fuzz.mk VEXA=$(BUILD)/vexa

fuzz-smoke: vexa
	$(MAKE) -f fuzz/fuzz.mk smoke VEXA=$(BUILD)/vexa

clean:
	rm -rf build build-sanitize
