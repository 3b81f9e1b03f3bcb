# The two commands of the README: `make run` builds and starts the game, `make test` builds
# and runs every test. Both install missing Debian packages first and reuse the build folder.
BUILD ?= build

.PHONY: run test build deps bench

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)

run: build
	$(BUILD)/kelmora

test: build
	ctest --test-dir $(BUILD) --output-on-failure
