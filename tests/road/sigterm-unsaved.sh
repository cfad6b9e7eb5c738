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
sleep 1
# The new project's window opens at the top left of the main window's
# client area; its test title edit is the first line of its frame bar.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 300)) $((Y + 116)) click 1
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
