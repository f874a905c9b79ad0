# Vexa: `make` builds build/vexa; `make test` runs every test; `make demo` runs the tour.
# `make install` installs under PREFIX (/usr/local), staged under DESTDIR when it is set;
# `make uninstall` with the same PREFIX and DESTDIR removes it; `make package` builds the Debian
# package build/vexa_<release>_amd64.deb.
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

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all vexa test demo bench clean fuzz fuzz-smoke packages install uninstall package
all: vexa

# Debian packages of the optional parts, each with the file or program that shows it is there:
# line editing, gzip input, `match` (RE2), the terminal test, pictures (Graphviz's library and its
# dot program), the browser test, the manual page's test (man-db, which brings groff) and the
# Debian package's Depends (dpkg-shlibdeps of dpkg-dev). `make test`, `make demo`, `make bench`
# and `make package` install the missing ones when run as root, and otherwise name them in one
# apt-get line and build without those parts.
PACKAGES = libedit-dev:/usr/include/histedit.h zlib1g-dev:/usr/include/zlib.h \
	libre2-dev:/usr/include/re2/re2.h pkg-config:pkg-config tmux:tmux \
	libgraphviz-dev:/usr/include/graphviz/gvc.h graphviz:dot chromium:chromium \
	man-db:man dpkg-dev:dpkg-shlibdeps
ifneq ($(filter test demo bench package,$(MAKECMDGOALS)),)
$(BUILD)/CMakeCache.txt: | packages
endif

packages:
	@missing=; \
	for p in $(PACKAGES); do \
	  probe=$${p#*:}; \
	  case $$probe in /*) test -e $$probe ;; *) command -v $$probe > /dev/null ;; esac || missing="$$missing $${p%%:*}"; \
	done; \
	if [ -n "$$missing" ] && [ "$$(id -u)" = 0 ] && command -v apt-get > /dev/null; then \
	  echo "Installing$$missing"; \
	  { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq$$missing; } > /dev/null 2>&1 || \
	    echo "note: apt-get could not install$$missing; building without them"; \
	  if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) > /dev/null; fi; \
	elif [ -n "$$missing" ]; then \
	  echo "note: building without$$missing; to have them: sudo apt-get install$$missing"; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# A build configured before RE2 was installed is configured again once it is there.
vexa: $(BUILD)/CMakeCache.txt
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

install: vexa
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	cmake -DBUILD="$(BUILD)" -DPREFIX="$(PREFIX)" -DDESTDIR="$(DESTDIR)" -P cmake/uninstall.cmake

# The package links the C++ runtime and RE2 shared, as Debian does, so it is built in a build
# directory of its own (without the tests), with the maintainer set for $(BUILD), and put
# beside the program in $(BUILD).
PACKAGE_BUILD ?= $(BUILD)-package
package: vexa
	@maint=$$(sed -n 's/^VEXA_PACKAGE_MAINTAINER:STRING=//p' $(BUILD)/CMakeCache.txt); \
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVEXA_STATIC_CXX=OFF -DVEXA_TESTS=OFF \
	    $${maint:+"-DVEXA_PACKAGE_MAINTAINER=$$maint"} > /dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/vexa_*.deb
	cd $(PACKAGE_BUILD) && cpack -G DEB
	cp $(PACKAGE_BUILD)/vexa_*.deb $(BUILD)/

clean:
	rm -rf build build-sanitize build-package
