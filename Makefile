# The two commands of the README: `make run` and `make test`.
BUILD ?= build
SAMPLE ?= samples/capture-sjis.log
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 60
# Where `make install` puts the programs (DESTDIR is honoured too).
PREFIX ?= /usr/local
# CI builds with warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: deps configure build run test package install bench fuzz tidy format clean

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

# The Debian package soramit_VERSION_ARCH.deb in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 $(abspath $(BUILD))/soramit_*.deb

# The programs, desktop entry, icons, metainfo and manual pages under $(PREFIX).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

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
	rm -rf $(BUILD)
