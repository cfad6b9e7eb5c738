#!/usr/bin/env bash
# Configures and builds into ./build (Ninja, optimised release build).
#   tools/build.sh [CMAKE_OPTION...]                 everything, test programs included
#   tools/build.sh --only TARGET... [-- CMAKE_OPTION...]   just those targets (and what they need)
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
if [ "${1:-}" = "--only" ]; then
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    targets+=("$1")
    shift
  done
  [ "${1:-}" = "--" ] && shift
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build build --target "${targets[@]}"
else
  cmake --build build
fi
