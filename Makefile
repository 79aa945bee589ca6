# The two commands of the README: `make run` and `make test`.
BUILD ?= build
SAMPLE ?= samples/capture-sjis.log
# CI builds with warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: deps configure build run test bench tidy format clean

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

bench: build
	@./bench/run.sh $(BUILD)

tidy: configure
	@./scripts/tidy.sh $(BUILD)

format:
	@./scripts/format.sh

clean:
	rm -rf $(BUILD)
