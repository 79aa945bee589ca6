# SPDX-License-Identifier: MIT
# The two commands of the README: `make run` and `make test`.
BUILD ?= build
# The build that `make install` and `make package` use: Release, the
# programs alone, with the hardening flags of dpkg-buildflags.  The tests'
# build in $(BUILD) keeps its own flags.
RELEASE_BUILD ?= $(BUILD)-release
# The Debian package's maintainer, "Name <mail>" (default: a placeholder).
MAINTAINER ?=
SAMPLE ?= samples/capture-sjis.log
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 60
# Where `make install` puts the programs (DESTDIR is honoured too).
PREFIX ?= /usr/local
# CI builds with warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: deps configure build release run test package install bench fuzz tidy format clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORAMIT_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@$(BUILD)/soramit $(SAMPLE)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

release: deps
	@cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORAMIT_TESTS=OFF \
		-DSORAMIT_BENCHMARKS=OFF -DSORAMIT_DPKG_BUILDFLAGS=ON -DSORAMIT_WERROR=$(WERROR) \
		$(if $(MAINTAINER),"-DSORAMIT_MAINTAINER=$(MAINTAINER)") >/dev/null
	@cmake --build $(RELEASE_BUILD)

# The Debian package soramit_VERSION-RELEASE_ARCH.deb in $(RELEASE_BUILD).
package: release
	@cd $(RELEASE_BUILD) && cpack -G DEB >/dev/null && ls -1 $(abspath $(RELEASE_BUILD))/soramit_*.deb

# The programs (stripped), desktop entry, icons, metainfo and manual pages
# under $(PREFIX).
install: release
	@cmake --install $(RELEASE_BUILD) --prefix $(PREFIX) --strip

bench: build
	@./bench/run.sh $(BUILD)

# The libFuzzer targets, built with clang in $(BUILD)/fuzz.
fuzz: deps
	@FUZZ_BUILD=$(abspath $(BUILD))/fuzz ./scripts/fuzz.sh $(FUZZ_SECONDS)

tidy: configure
	@./scripts/tidy.sh $(BUILD)

format:
	@./scripts/format.sh

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD)
