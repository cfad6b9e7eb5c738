#!/usr/bin/env bash
# What CI asks of the fuzz build where clang is installed: every fuzz
# target compiles and links with clang (ASan, UBSan, libFuzzer), and each
# runs once over every input the tree keeps for it (fuzz/seeds/<target>
# and fuzz/regressions/<target>) without a finding. A clang-only error, a
# target that no longer links, or a kept input that fails again is seen in
# the run that brings it, not in the next long fuzzing session.
#   tools/fuzz-check.sh        (KIV_JOBS compiles at a time, default 2)
# tools/fuzz.sh, in the same build folder, fuzzes for a given time.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
    echo "fuzz-check: no clang++" >&2
    exit 1
fi
source tools/fuzz-common.sh
start=$SECONDS
mkdir -p "$fuzz_build"
log="$fuzz_build/check-build.log"
if ! fuzz_build_targets "${fuzz_all[@]}" >"$log" 2>&1; then
    grep -E "error|Error" "$log" | head -40 >&2 || tail -40 "$log" >&2
    echo "fuzz-check: the fuzz build fails (whole output in $log)" >&2
    exit 1
fi
built=$((SECONDS - start))
fuzz_scratch
failed=()
inputs=0
for target in "${fuzz_all[@]}"; do
    kept=()
    for folder in "fuzz/seeds/$target" "fuzz/regressions/$target"; do
        [ -d "$folder" ] && mapfile -t -O ${#kept[@]} kept < <(find "$folder" -type f | sort)
    done
    [ ${#kept[@]} -gt 0 ] || continue
    inputs=$((inputs + ${#kept[@]}))
    # Inputs named one by one are run once each: nothing is mutated and
    # nothing is written into the tree.
    log="$fuzz_build/$target.check.log"
    if ! "$fuzz_build/fuzz/$target" -rss_limit_mb=4096 -timeout=60 "${kept[@]}" >"$log" 2>&1; then
        failed+=("$target")
        grep -m3 -E "ERROR|SUMMARY" "$log" >&2 || tail -5 "$log" >&2
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz-check: kept inputs fail again in: ${failed[*]} (logs $fuzz_build/<target>.check.log)" >&2
    exit 1
fi
echo "fuzz-check: ${#fuzz_all[@]} targets built in $built s, $inputs kept inputs clean in $((SECONDS - start - built)) s"
