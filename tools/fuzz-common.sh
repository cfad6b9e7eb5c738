# Shared by tools/fuzz.sh and tools/fuzz-check.sh (sourced from the tree's
# root): the fuzz targets' names, their clang build and their scratch folder.

fuzz_build=build-fuzz
mapfile -t fuzz_all < <(sed -n '/^set(KIV_FUZZ_TARGET_NAMES/,/)/p' fuzz/FuzzTargets.cmake |
                        grep -o '[a-z0-9_]*_fuzz')

# Builds the named targets with clang (ASan and UBSan) into build-fuzz,
# KIV_JOBS at a time (default 2). The instrumented libraries carry flags of
# their own, which a shared precompiled header would not match: the fuzz
# build does without. -O1 with line tables, as libFuzzer's guide has it:
# the sanitizers' reports still name file and line, and the build takes
# half the time of -O2 with full debug information.
fuzz_build_targets() {
    CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        -DKIV_BUILD_FUZZ=ON -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_UI=OFF -DKIV_PRECOMPILE=OFF >/dev/null
    cmake --build "$fuzz_build" -j "${KIV_JOBS:-2}" --target "$@"
}

# The targets' scratch files go to a memory file system where there is
# one: the folder targets write files and the readers sync them, which on a
# disk holds them to a few inputs a second. Otherwise the build folder.
fuzz_scratch() {
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        export TMPDIR=/dev/shm/kiv-fuzz-$$
        trap 'rm -rf "$TMPDIR"' EXIT
    else
        export TMPDIR="$PWD/$fuzz_build/tmp"
    fi
    mkdir -p "$TMPDIR"
}
