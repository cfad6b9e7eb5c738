#!/usr/bin/env bash
# Builds and runs the test suite under the sanitizers:
#   tools/sanitize.sh [asan|tsan|both]      (default both)
# asan: every test program with AddressSanitizer and UndefinedBehaviorSanitizer
#       (./build-asan); any report fails the run. KIV_ASAN_TESTS narrows it
#       to some test programs (a ctest -R expression), to those that
#       open no window with KIV_ASAN_TESTS=headless (no Qt views to build),
#       or to the window programs and the road scenarios (the real program
#       in an X session of its own) with KIV_ASAN_TESTS=windows.
# tsan: the test programs that run threads (link, emulator, USB, caches,
#       the framework's threads, the poll and transfer workers, the data
#       document's side-by-side channel-file read and statistics pass, the
#       formula plans evaluated while others compile) with
#       ThreadSanitizer (./build-tsan). The window programs are left out:
#       their threads hand work to the interface thread through Qt's event
#       queue, whose locks the sanitizer cannot see in an uninstrumented Qt,
#       so every queued call would be reported as a race. Of them only
#       the tests whose threads touch nothing of Qt run (KIV_TSAN_WINDOW_TESTS,
#       program:gtest filter pairs): a track drawn in parts on threads,
#       which record its polylines for the window's thread to put out.
#       KIV_TSAN_TESTS overrides the list (a ctest -R expression), and
#       then runs no window program's tests but those it names.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-both}
# The machine is shared: two jobs unless told otherwise.
jobs=${KIV_JOBS:-2}

configure() {
    local dir=$1 flags=$2
    # Instrumented test programs run several times slower than plain ones.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_TEST_TIMEOUT=3600 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
}

status=0
if [ "$which" = asan ] || [ "$which" = both ]; then
    # GCC's flow analysis under ASan warns of uninitialised members inside
    # the standard library (std::regex); that is no finding of ours.
    configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized"
    asan_tests=${KIV_ASAN_TESTS:-.}
    if [ "$asan_tests" = headless ]; then
        asan_tests="^(emulator|fw_core|common_base|tank|cache|formula|calc|picture|instrument|canvoicegps|docbase|usb_core|usb_library|usb_link|grid_model|chart|project|measure|data|graphdoc|fuzz_regression)_tests\$"
    fi
    if [ "$asan_tests" = windows ]; then
        asan_tests="^((fw_ui|docview|grid|canvoicegps_view|project_view|frequency|dist|app|chart_view|measure_view|data_view|graphdoc_view)_tests|road\..*)\$"
    fi
    if [ "$asan_tests" = . ]; then
        cmake --build build-asan -j "$jobs"
    else
        # A road scenario runs the road driver, the program and the emulator;
        # the layers check is a script and builds nothing.
        mapfile -t targets < <(cd build-asan && ctest -N -R "$asan_tests" | sed -n 's/^ *Test *#[0-9]*: //p' |
            sed -e 's/^road\..*/road_tests kiv5400 kivsim/' -e '/^layers$/d' | tr ' ' '\n' | sort -u)
        cmake --build build-asan -j "$jobs" --target "${targets[@]}"
    fi
    # Qt and the desktop libraries keep allocations to the end of the
    # process; leaks are the fuzz targets' business. KIV_ASAN_LEAKS=1 checks
    # them all the same (tools/lsan.supp holds what the checker misreads).
    # The instrumented program is slower to end, and the leak check at its
    # end takes seconds of its own: the road's limit on ending after SIGTERM
    # is for the plain build.
    leaks=${KIV_ASAN_LEAKS:-0}
    export KIV_SIGTERM_LIMIT_MS=${KIV_SIGTERM_LIMIT_MS:-15000}
    (cd build-asan && ASAN_OPTIONS=detect_leaks=$leaks:abort_on_error=1:strict_string_checks=1:suppressions="$PWD/../tools/asan.supp" \
        LSAN_OPTIONS=suppressions="$PWD/../tools/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -j "$jobs" -R "$asan_tests") || status=1
fi
if [ "$which" = tsan ] || [ "$which" = both ]; then
    configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer"
    tests=${KIV_TSAN_TESTS:-"^(emulator|fw_core|common_base|tank|cache|formula|instrument|canvoicegps|usb_core|usb_library|usb_link|measure|data)_tests\$"}
    mapfile -t targets < <(cd build-tsan && ctest -N -R "$tests" | sed -n 's/^ *Test *#[0-9]*: //p')
    cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$PWD/../tools/tsan.supp" \
        ctest --output-on-failure -j "$jobs" -R "$tests") || status=1
    window_tests="chart_view_tests:LinePictureOfATrack.*"
    if [ -n "${KIV_TSAN_TESTS:-}" ]; then
        window_tests=""
    fi
    read -ra entries <<<"${KIV_TSAN_WINDOW_TESTS-$window_tests}"
    for entry in "${entries[@]}"; do
        program=${entry%%:*}
        cmake --build build-tsan -j "$jobs" --target "$program"
        (cd build-tsan && QT_QPA_PLATFORM=offscreen GTEST_FILTER="${entry#*:}" \
            TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$PWD/../tools/tsan.supp" \
            ctest --output-on-failure -R "^$program\$") || status=1
    done
fi
exit $status
