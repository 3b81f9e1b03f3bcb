# Shortcuts for the scripts in scripts/, which do the work (and install what is missing).
.PHONY: run test build bench

build:
	@scripts/build.sh

run:
	@scripts/run.sh

test:
	@scripts/test.sh

bench: build
	@bench/run.sh
