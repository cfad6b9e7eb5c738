#!/usr/bin/env bash
# Builds everything, the test programs included, and runs every test program.
# Beside the tests, at the lowest priority so that they keep the processors
# they ask for, clang checks the sources of the fuzz build that reach a
# compiler's own extension (tools/clang-check.sh) where clang is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
check=""
if command -v clang++ >/dev/null; then
  nice -n 19 bash tools/fuzz-check.sh >build/clang-check.log 2>&1 &
  check=$!
else
  echo "clang++ not installed: the fuzz build's sources are not checked"
fi
status=0
(cd build && ctest --output-on-failure -j "$jobs") || status=$?
if [ -n "$check" ]; then
  if wait "$check"; then
    tail -1 build/clang-check.log
  else
    cat build/clang-check.log
    status=1
  fi
fi
exit "$status"
