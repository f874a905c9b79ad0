# Fuzz targets (libFuzzer with AddressSanitizer and UBSan), built into $(FUZZ_BUILD).
#   make -f fuzz/fuzz.mk            builds the targets and the seed corpora
#   make -f fuzz/fuzz.mk smoke      runs every target for $(SMOKE_SECONDS) seconds
FUZZ_CXX ?= clang++-14
FUZZ_BUILD ?= build-fuzz
SMOKE_SECONDS ?= 30
TARGETS := rsf ta readdb setfile script csv

SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
CXXFLAGS := -std=c++20 -O1 -g -Wall -Wextra -Isrc -MMD -MP $(SANITIZE)

# The reference entries of docs/reference-words.md become a source of their own, as in CMake.
WORDS_SRC := $(FUZZ_BUILD)/gen/referencewords.cpp
CORE_SRC := $(filter-out src/main.cpp,$(shell find src -name '*.cpp' | sort)) $(WORDS_SRC)
# The HTML page's files are built into the sources as a generated header, as CMake does.
PAGE_HEADER := $(FUZZ_BUILD)/generated/vexa_page_assets.h
PAGE_FILES := src/formats/page/page.html src/formats/page/viewer.css src/formats/page/viewer.js
CXXFLAGS += -I$(FUZZ_BUILD)/generated
CORE_OBJ := $(CORE_SRC:%.cpp=$(FUZZ_BUILD)/obj/%.o)
HARNESS_OBJ := $(FUZZ_BUILD)/obj/fuzz/harness.o
BINS := $(TARGETS:%=$(FUZZ_BUILD)/fuzz_%)

.PHONY: all smoke corpus
# Keep the objects: they are intermediate files of the pattern rules.
.SECONDARY:
all: $(BINS) corpus

$(PAGE_HEADER): $(PAGE_FILES) cmake/embed.cmake
	@mkdir -p $(dir $@)
	cmake -DOUT=$@ "-DENTRIES=pageFrame=src/formats/page/page.html;pageStyle=src/formats/page/viewer.css;pageScript=src/formats/page/viewer.js" -P cmake/embed.cmake

$(FUZZ_BUILD)/obj/%.o: %.cpp | $(PAGE_HEADER)
	@mkdir -p $(dir $@)
	$(FUZZ_CXX) $(CXXFLAGS) -fsanitize=fuzzer-no-link -c $< -o $@

$(WORDS_SRC): docs/reference-words.md cmake/embedtext.cmake
	@mkdir -p $(dir $@)
	cmake -DIN=$< -DOUT=$@ -P cmake/embedtext.cmake

$(FUZZ_BUILD)/fuzz_%: $(FUZZ_BUILD)/obj/fuzz/fuzz_%.o $(HARNESS_OBJ) $(CORE_OBJ)
	$(FUZZ_CXX) $(SANITIZE) -fsanitize=fuzzer $^ -o $@

# Seed corpora from the golden fixtures; dumps are made by the release build.
VEXA ?= build/vexa
corpus: $(BINS)
	fuzz/make-corpus $(VEXA) $(FUZZ_BUILD)

# Each target for SMOKE_SECONDS; any report fails the run. A script may loop without end
# by its own design, so the script target runs in fork mode, where a slow input is set
# aside instead of stopping the run.
smoke: all
	@for t in $(TARGETS); do \
	  extra=; [ $$t = script ] && extra="-fork=1 -ignore_timeouts=1"; \
	  echo "fuzz-smoke: $$t for $(SMOKE_SECONDS) s"; \
	  fuzz/run-target $(FUZZ_BUILD) $$t -max_total_time=$(SMOKE_SECONDS) $$extra > $(FUZZ_BUILD)/smoke-$$t.log 2>&1 || \
	    { tail -60 $(FUZZ_BUILD)/smoke-$$t.log; echo "fuzz-smoke: $$t FAILED"; exit 1; }; \
	  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' $(FUZZ_BUILD)/smoke-$$t.log | tail -1; \
	done

-include $(shell find $(FUZZ_BUILD)/obj -name '*.d' 2>/dev/null)
