# make run    install what is missing, build, prepare the local database, start erpdesk
# make test   install what is missing, build, run the whole suite
# make bench  build and run the benchmarks
# make package  build the Debian package (build/velmora-erp_<version>_<arch>.deb)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja >/dev/null; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@ERP_BUILD_DIR=$(abspath $(BUILD)) scripts/localdb
	@if [ -x $(BUILD)/bin/erpdesk ]; then exec $(BUILD)/bin/erpdesk; \
	else echo "The database is ready; erpdesk is not built yet."; fi

test: build
	@ERP_BUILD_DIR=$(abspath $(BUILD)) scripts/localdb --server
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@ERP_BUILD_DIR=$(abspath $(BUILD)) scripts/localdb --server
	@for b in $(BUILD)/bench/*_bench; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b"; done; true

package: build
	@cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
