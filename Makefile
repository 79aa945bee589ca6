# The two commands of the README: `make run` and `make test`.
BUILD ?= build
SAMPLE ?= samples/capture-sjis.log

.PHONY: deps configure build run test bench clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@$(BUILD)/soramit $(SAMPLE)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

bench: build
	@./bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
