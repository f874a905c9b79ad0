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

.PHONY: all vexa test demo bench clean fuzz fuzz-smoke
all: vexa

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

vexa: $(BUILD)/CMakeCache.txt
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
