#!/usr/bin/env bash
# Writes app/StartUpOrder.ld: the sections of the program's functions that a
# start runs, so that the link puts them side by side and a start maps a few
# hundred kilobytes of the program instead of most of its code. Run it after
# the start-up path changed much; a name that no longer exists matches
# nothing and costs nothing, a new function left out only costs a page.
#
#   bash tools/startup-order.sh [BUILD_DIR]     (default: build)
#
# Needs valgrind (callgrind lists every function run, not a sample of them)
# besides the X session tools of tests/road/xsession.sh. The program starts
# with a fresh profile, as a first start does, and ends once its start page
# shows.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

if [ -z "${ROAD_TMP:-}" ]; then
  command -v valgrind >/dev/null || { echo "startup-order.sh: valgrind is missing (apt-get install valgrind)" >&2; exit 2; }
  [ -x "$build/kiv5400" ] || { echo "startup-order.sh: build $build/kiv5400 first" >&2; exit 2; }
  exec bash tests/road/xsession.sh bash "$0" "$build"
fi

# --- inside the X session ------------------------------------------------------------
program="$(cd "$build" && pwd)/kiv5400"
# A child the program forks writes a file of its own (%p). The main window
# shows before the start page is built: what runs up to that point comes
# first (part 1), the start page and the first paints after it (part 2).
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$ROAD_TMP/callgrind.%p" \
  --dump-before=_ZN11CKIV5980App12RunStartPageEv "$program" >"$ROAD_TMP/valgrind.log" 2>&1 &
pid=$!
# Under valgrind a start takes some tens of seconds; the start page's title
# is matched in the listing, as xdotool's own name search may not take it.
for _ in $(seq 1 300); do
  xdotool search --onlyvisible --pid "$pid" --name . getwindowname %@ 2>/dev/null | grep -q 'スタートアップ' && break
  sleep 1
done
sleep 2
kill -TERM "$pid"
wait "$pid" || true

# The input sections the program is linked from: its libraries and objects.
find "$build" -name '*.a' -o -path '*kiv5400.dir*' -name '*.o' |
  xargs readelf -SW 2>/dev/null | grep -oE '\.text\.[^ ]+' | sort -u >"$ROAD_TMP/sections"

# The parts: callgrind.PID.1 up to the start page, callgrind.PID the rest.
python3 - "$ROAD_TMP/sections" app/StartUpOrder.ld "$ROAD_TMP"/callgrind."$pid".* "$ROAD_TMP/callgrind.$pid" <<'EOF'
import re
import sys

section_list, script, *profiles = sys.argv[1:]

# Functions callgrind saw running in each part (names compressed as "(id)
# name" on first use, "(id)" afterwards; "'2" marks recursion). Callgrind
# does not always know the program's own code as the program's, so every
# name is taken: only those of the program's sections count below.
def functions_run(profile):
    functions, run = {}, []
    for line in open(profile, encoding='utf-8', errors='replace'):
        m = re.match(r'^c?fn=\((\d+)\)(?: (.*))?', line)
        if not m:
            continue
        key, name = m.groups()
        if name:
            functions[key] = name.strip()
        if line.startswith('fn='):
            run.append(re.sub(r"'\d+$", '', functions[key]))
    return run

sections = set(line.strip() for line in open(section_list))

def sections_of(name):
    # A function's split-off cold part lives in its unlikely section; a
    # complete constructor or destructor (C1, D1) in its base's (C2, D2).
    if name.endswith('.cold'):
        candidates = ['.text.unlikely.' + name[:-5]]
    else:
        base = re.sub(r'([CD])1(E|I)', r'\g<1>2\2', name, count=1)
        candidates = [p + n for n in dict.fromkeys((name, base))
                      for p in ('.text.', '.text.unlikely.', '.text.startup.', '.text.hot.')]
    found = [c for c in candidates if c in sections]
    # A function of its own section keeps its cold part out of the start.
    if len(found) > 1 and found[0].startswith('.text.') and not found[0].startswith('.text.unlikely.'):
        found = [f for f in found if not f.startswith('.text.unlikely.')]
    return found

def sections_run(name):
    # A this-adjusting thunk has a section of its own, or shares its
    # function's where the function is inline; either way the function
    # comes next.
    target = re.sub(r'^_ZT[hv](?:n?\d+_)+', '_Z', name)
    return sections_of(name) + (sections_of(target) if target != name else [])

order = []
for profile in profiles:
    part = set(s for name in dict.fromkeys(functions_run(profile)) for s in sections_run(name))
    order += sorted(part - set(order))
with open(script, 'w') as out:
    out.write('/* Written by tools/startup-order.sh: the functions a start runs, kept\n'
              '   side by side ahead of the rest of the code. A name that no longer\n'
              '   exists matches nothing. */\n')
    out.write('SECTIONS\n{\n  .text.start :\n  {\n')
    # The C runtime's entry and the compiler library's processor check run
    # before main in every start; callgrind does not name them all.
    for runtime in ('*crt1.o', '*crti.o', '*crtbegin*.o', '*libgcc.a:cpuinfo.o'):
        out.write('    %s(.text .text.*)\n' % runtime)
    for s in order:
        out.write('    *(%s)\n' % s)
    out.write('  }\n}\nINSERT BEFORE .text;\n')
print('%d sections written to %s' % (len(order), script))
EOF
