#!/usr/bin/env bash
# Checks with clang the sources the fuzz build compiles (tools/fuzz.sh):
# the libraries the fuzz targets link and the targets themselves. The
# ordinary build is gcc's, and an extension only gcc takes (a builtin, a
# vector operation) would otherwise go unseen until the next fuzz run.
# Syntax and warnings only, no code: the commands are the ordinary build's
# (build/compile_commands.json, so run after tools/build.sh), given to clang
# without gcc's precompiled header and gcc's own options.
#   tools/clang-check.sh          the sources that reach a compiler's own
#                                 extension (builtins, attributes, vector
#                                 types, pragmas), themselves or through
#                                 the project's headers: what CI runs
#   tools/clang-check.sh --all    every source (some 25 processor-minutes)
# KIV_JOBS sets the parallel checks, default every core.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
    echo "clang-check: no clang++" >&2
    exit 1
fi
[ -f build/compile_commands.json ] || { echo "clang-check: build/compile_commands.json missing (run tools/build.sh)" >&2; exit 1; }
list=$(mktemp)
trap 'rm -f "$list"' EXIT
python3 - "$PWD" "${1:-}" >"$list" <<'EOF'
import functools, json, re, shlex, sys
root, every = sys.argv[1], sys.argv[2] == "--all"
extension = re.compile(r"__builtin_|__attribute__|vector_size|#\s*pragma\s+GCC|\basm\b|__asm__|__int128")
included = re.compile(r'#include\s+"([^"]+)"')

@functools.lru_cache(None)
def text(path):
    try:
        return open(path, errors="replace").read()
    except OSError:
        return ""

def reaches_extension(source):
    seen, todo = set(), [source]
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        if extension.search(text(path)):
            return True
        todo += [f"{root}/{name}" for name in included.findall(text(path))]
    return False

cmake = open(f"{root}/fuzz/CMakeLists.txt").read()
libraries = set(re.search(r"set\(KIV_FUZZ_LIBRARIES([^)]*)\)", cmake).group(1).split())
# The fuzz targets' own sources are compiled into the regression tests.
libraries.add("fuzz_regression_tests")
for entry in json.load(open(f"{root}/build/compile_commands.json")):
    args = shlex.split(entry["command"])
    name = re.search(r"([^/]+)\.dir/", args[args.index("-o") + 1]) if "-o" in args else None
    if not name or name.group(1) not in libraries:
        continue
    if name.group(1) == "fuzz_regression_tests" and not entry["file"].startswith(f"{root}/fuzz/"):
        continue
    if not every and not reaches_extension(entry["file"]):
        continue
    out = ["clang++"]
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ("-o", "-include"):
            skip = True
        elif a not in ("-c", "-Winvalid-pch", "-fno-gnu-unique"):
            out.append(a)
    out.append("-fsyntax-only")
    print("cd " + shlex.quote(entry["directory"]) + " && " + shlex.join(out))
EOF
count=$(wc -l <"$list")
start=$SECONDS
# One line a source; a failing check prints clang's messages and fails the run.
if ! tr '\n' '\0' <"$list" | xargs -0 -P "${KIV_JOBS:-$(nproc)}" -n 1 bash -c; then
    echo "clang-check: clang refuses a source of the fuzz build (see above)" >&2
    exit 1
fi
echo "clang-check: $count sources clean in $((SECONDS - start)) s"
