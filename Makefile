# make run    install what is missing, build, prepare the local database, start erpdesk
# make test   install what is missing, build, run the whole suite
# make bench  build and run the benchmarks
# make package  build the Debian package (build/velmora-erp_<version>_<arch>.deb)
# make asan   build every test program with AddressSanitizer/UBSan and run them
# make fuzz   build the parsers' fuzz targets with clang's libFuzzer (make fuzz-run runs them)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench package clean asan fuzz fuzz-run
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 180
FUZZ_TARGETS = connectionstring parameters filter inifile registry
SANITIZE = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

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

# every test program under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of
# its own, each case in a process of its own as in make test; leaks that Qt and the libraries
# below it keep for the life of a process are listed in tests/lsan.supp (matched on whole stacks:
# Qt has no frame pointers, so the fast unwinder stops inside it)
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
asan: deps
	@if [ ! -f $(ASAN_BUILD)/build.ninja ]; then cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS="$(SANITIZE)" -DCMAKE_CXX_FLAGS="$(SANITIZE)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null; fi
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target erp_tests
	@ERP_BUILD_DIR=$(abspath $(BUILD)) scripts/localdb --server
	@cd $(ASAN_BUILD) && $(ASAN_ENV) ctest -j $(JOBS) --output-on-failure --timeout 600

# the fuzz targets (not part of make test): fuzz/ is a clang project of its own
fuzz: deps
	@scripts/install-fuzz-deps
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja >/dev/null; fi
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@echo "fuzz targets: $(patsubst %,$(FUZZ_BUILD)/fuzz_%,$(FUZZ_TARGETS))"

# each target in turn for FUZZ_TIME seconds, from the seeds in fuzz/seeds (new inputs go to the
# build folder's corpus, findings to its crashes folder)
fuzz-run: fuzz
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/crashes; \
	  echo "fuzz_$$t: $(FUZZ_TIME) s"; \
	  $(FUZZ_BUILD)/fuzz_$$t -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- $(FUZZ_BUILD)/corpus/$$t fuzz/seeds/$$t 2>&1 \
	    | grep -E "stat::number_of_executed_units|ERROR|SUMMARY|property broken|Test unit written" || exit 1; \
	done

# the package, then its desktop entries and the package itself checked where the tools are
# installed (apt-get install desktop-file-utils lintian): an error of either fails the target
package: build
	@cmake --build $(BUILD) --target package
	@if command -v desktop-file-validate >/dev/null; then desktop-file-validate packaging/*.desktop; \
	else echo "package: desktop-file-validate is not installed; the desktop entries are not checked"; fi
	@deb=$$(ls -t $(BUILD)/velmora-erp_*.deb | head -n 1); \
	if command -v lintian >/dev/null; then echo "lintian $$deb"; lintian --fail-on error "$$deb"; \
	else echo "package: lintian is not installed; $$deb is not checked"; fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
