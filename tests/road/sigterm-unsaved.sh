#!/usr/bin/env bash
# The built program in the X session with a project the user has changed
# and not saved: SIGTERM must end it within 3 s with code 0, without a
# question, and the change must be kept in a file of its own under
# $XDG_DATA_HOME/ZEL/KIV-5400/unsaved that the recent files then name.
#
#   sigterm-unsaved.sh PATH/TO/kiv5400          (inside xsession.sh)
set -uo pipefail
program="$1"
shots="${ROAD_TMP:-/tmp}/shots"
log="${ROAD_TMP:-/tmp}/kiv5400-unsaved.log"
# A leak-checking build spends seconds at exit scanning the heap after the
# program's own work is done; tools/sanitize.sh allows for that here.
limit_ms="${KIV_SIGTERM_LIMIT_MS:-3000}"

fail() {
  echo "FAILED: $*" >&2
  command -v import >/dev/null && mkdir -p "$shots" && import -window root "$shots/sigterm-unsaved-failure.png" 2>/dev/null
  exit 1
}

"$program" --no-start-page >"$log" 2>&1 &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name "KIV" 2>/dev/null | head -1)
if [ -z "$main" ]; then
  kill -KILL "$pid" 2>/dev/null
  fail "no window of the program within 30 s"
fi
command -v import >/dev/null || fail "ImageMagick's import is needed to find the title field"

# The first run of white pixels a third of the way across the main window,
# below the menu bar, the tool bar and the project window's title bar, is
# the project's test title field (the first line of the window's frame bar):
# its middle on the screen, or nothing while the window is not shown yet.
title_field_y() {
  import -window root -depth 8 -crop "1x$((HEIGHT / 2))+$((X + WIDTH / 3))+$Y" txt:- 2>/dev/null |
    awk -F'[,:]' -v top="$Y" '
      NR > 1 && /#FFFFFF/ { if (run == 0) first = $2; run++; next }
      NR > 1 { if (run >= 8) { print top + first + int(run / 2); exit } run = 0 }'
}

eval "$(xdotool getwindowgeometry --shell "$main")"
field=""
for _ in $(seq 1 50); do
  field=$(title_field_y)
  [ -n "$field" ] && break
  sleep 0.2
done
[ -n "$field" ] || fail "no test title field in the new project's window"
# The window opens with the keyboard in its table; the user clicks into the
# field before typing.
xdotool mousemove $((X + WIDTH / 3)) "$field" click 1
sleep 0.3
xdotool key End
xdotool type --delay 20 "unsaved"
xdotool key Return
sleep 0.5
command -v import >/dev/null && mkdir -p "$shots" && import -window root "$shots/sigterm-unsaved-changed.png" 2>/dev/null

start=$(date +%s%N)
kill -TERM "$pid"
while kill -0 "$pid" 2>/dev/null; do
  sleep 0.05
  if [ $(( ($(date +%s%N) - start) / 1000000 )) -ge "$limit_ms" ]; then
    command -v import >/dev/null && import -window root "$shots/sigterm-unsaved-failure.png" 2>/dev/null
    kill -KILL "$pid" 2>/dev/null
    fail "still running $limit_ms ms after SIGTERM (log: $(tail -5 "$log"))"
  fi
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status after SIGTERM (log: $(tail -5 "$log"))"
echo "ended with 0 in $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGTERM"

kept=$(find "$XDG_DATA_HOME/ZEL/KIV-5400/unsaved" -name "*.kivp" 2>/dev/null | head -1)
[ -n "$kept" ] || fail "the changed project was not kept under $XDG_DATA_HOME/ZEL/KIV-5400/unsaved"
grep -a -q "unsaved" "$kept" || fail "the kept project $kept does not hold the change"
grep -a -F -q "$kept" "$XDG_CONFIG_HOME/ZEL/KIV-5400.ini" || fail "the recent files do not name $kept"
echo "kept in $kept"
echo "PASSED"
