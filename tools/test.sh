#!/usr/bin/env bash
# Builds everything, the test programs included, and runs every test program.
# The test programs take one processor each (CTest resource "cpus", as many
# as there are processors); the road scenarios, which mostly wait for the
# program they drive, take an X session each (resource "sessions") and run
# side by side beside them. Beside the tests, at the lowest priority so that
# they keep the processors they ask for, clang builds every fuzz target and
# runs each over the inputs the tree keeps for it (tools/fuzz-check.sh)
# where clang is installed. Each phase's time is printed at the end and
# written to build/phase-times.txt.
#   KIV_ROAD_SESSIONS  road scenarios at once (default twice the processors)
set -euo pipefail
cd "$(dirname "$0")/.."
check_script=tools/fuzz-check.sh

phases=()
phase=""
phase_start=$SECONDS
begin_phase() {
  phase=$1
  phase_start=$SECONDS
}
end_phase() {
  phases+=("$(printf '%-32s %5d s' "${1:-$phase}" $((SECONDS - phase_start)))")
  phase=""
}
report() {
  # A phase that stopped the run is shown with the time it ran.
  [ -n "$phase" ] && end_phase "$phase (stopped)"
  mkdir -p build
  {
    echo "Phase times:"
    printf '  %s\n' "${phases[@]}"
  } | tee build/phase-times.txt
}
trap report EXIT

begin_phase build
bash tools/build.sh
end_phase

jobs=$(nproc 2>/dev/null || echo 2)
sessions=${KIV_ROAD_SESSIONS:-$((jobs * 2))}
cat >build/test-resources.json <<JSON
{"version": {"major": 1, "minor": 0},
 "local": [{"cpus": [{"id": "0", "slots": $jobs}], "sessions": [{"id": "0", "slots": $sessions}]}]}
JSON

check=""
check_start=$SECONDS
if command -v clang++ >/dev/null; then
  # Every processor: at the lowest priority it takes only what the tests
  # leave, and once they have ended it has them all.
  KIV_JOBS=$jobs nice -n 19 bash "$check_script" >build/fuzz-check.log 2>&1 &
  check=$!
else
  echo "clang++ not installed: the fuzz targets are not built"
fi
status=0
begin_phase "tests ($jobs cpus, $sessions X sessions)"
(cd build && ctest --output-on-failure -j $((jobs + sessions + 1)) --resource-spec-file test-resources.json) || status=$?
end_phase
tests_end=$SECONDS
if [ -n "$check" ]; then
  if wait "$check"; then
    tail -1 build/fuzz-check.log
  else
    cat build/fuzz-check.log
    status=1
  fi
  phases+=("$(printf '%-32s %5d s (beside the tests, %d s after them)' "$check_script" \
              $((SECONDS - check_start)) $((SECONDS - tests_end)))")
fi
exit "$status"
