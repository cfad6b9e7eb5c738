#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) into ./build-fuzz
# and runs each for a given time:
#   tools/fuzz.sh [SECONDS] [TARGET...]     (default 300 s, every target)
# Each target keeps its corpus in build-fuzz/corpus/<target>, seeded with
# fuzz/seeds/<target> and its kept inputs. An input that makes a target fail is copied to
# fuzz/regressions/<target>/, where the ordinary tests run it from then on;
# the script then ends with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
source tools/fuzz-common.sh
build=$fuzz_build
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${fuzz_all[@]}")

# KIV_FUZZ_NO_BUILD=1 runs what was built (several runs side by side).
if [ -z "${KIV_FUZZ_NO_BUILD:-}" ]; then
    fuzz_build_targets "${targets[@]}"
fi
fuzz_scratch
failed=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    for seeds in "fuzz/seeds/$target" "fuzz/regressions/$target"; do
        if [ -d "$seeds" ]; then
            cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
        fi
    done
    dict=()
    [[ $target == *archive_fuzz ]] && dict=(-dict=fuzz/archive.dict)
    echo "== $target: $seconds s"
    # Leaks are reported too: an object a damaged file leaves behind is one.
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=65536 -timeout=30 \
            -artifact_prefix="$artifacts/" "${dict[@]}" "$corpus" >"$build/$target.log" 2>&1; then
        failed+=("$target")
        mkdir -p "fuzz/regressions/$target"
        for input in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/oom-* "$artifacts"/timeout-*; do
            [ -e "$input" ] && cp "$input" "fuzz/regressions/$target/"
        done
        grep -m3 -E "ERROR|SUMMARY" "$build/$target.log" || tail -5 "$build/$target.log"
    else
        # A target must reach 100 inputs a second to find anything in minutes.
        grep -E "^Done [0-9]+ runs" "$build/$target.log" | tail -1 |
            awk '{ rate = $5 > 0 ? $2 / $5 : $2; printf "%s runs in %s s: %d a second%s\n", $2, $5, rate, rate < 100 ? " (slow)" : "" }' || true
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]} (inputs kept under fuzz/regressions/)"
    exit 1
fi
echo "all ${#targets[@]} targets ran $seconds s clean"
