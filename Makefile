# The two everyday commands: `make run` and `make test`. Both install what is missing
# first, then build with CMake and Ninja in ./build.
BUILD ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
# Most window tests spend their time waiting for frames, idle time and servers:
# several run on each core, so that one's waiting overlaps another's work.
TEST_JOBS ?= $(shell echo $$((4 * $$(nproc))))

.PHONY: all deps configure build run test test-asan bench clean

all: build

deps:
	./scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glyphmill

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(TEST_JOBS)

# Every test under AddressSanitizer and UBSan, in a build folder of its own. Leaks
# are matched to their libraries through full stacks (the suppressions name the
# libraries that keep allocations for good), and the list of suppressions used is not
# printed, so that a program's stderr holds only what the program says; GTK's
# accessibility bridge stays off. A menu walk takes some five times as long under the
# sanitizers, so a test has half an hour.
test-asan: deps
	cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLYPH_SANITIZE=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=fast_unwind_on_malloc=0 NO_AT_BRIDGE=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure --timeout 1800 -j $(JOBS)

bench: configure
	cmake --build $(BUILD) --target glyphbench glyphbench_gui glyphbench_app glyphbench_open -j $(JOBS)
	./$(BUILD)/bench/glyphbench
	xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/bench/glyphbench_gui
	xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/bench/glyphbench_app
	./tests/support/with-display.sh ./$(BUILD)/bench/glyphbench_open

clean:
	rm -rf $(BUILD)
