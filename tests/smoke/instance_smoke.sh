#!/usr/bin/env bash
# On a virtual X display: a second start on the data directory of a running window
# brings that window to the front and ends; a start that cannot go on says why in
# a window of its own.
set -euo pipefail
app=$1
if [ -z "${PUSHUPS_SMOKE_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" env -u SDL_VIDEODRIVER PUSHUPS_SMOKE_DISPLAY=1 "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  # KILL: a copy showing its message window waits for it and takes no other signal.
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Top-level windows named "pushups", top of the stack first.
windows() { xwininfo -root -children | awk '/"pushups"/ { print $1 }'; }
# Waits (at most 60 s) until the command succeeds.
await() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  echo "gave up waiting for: $*" >&2
  return 1
}
count_is() { [ "$(windows | wc -l)" -eq "$1" ]; }
top_is() { [ "$(windows | head -n 1)" = "$1" ]; }

start() {  # name, then the arguments
  local name=$1; shift
  "$app" --locale en_US "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
}

start first --data-dir "$work/a"
await count_is 1
first=$(windows)
start other --data-dir "$work/b"
await count_is 2
await top_is "$(windows | grep -v "$first")"

"$app" --data-dir "$work/a" >"$work/second.out" 2>"$work/second.err"
grep -q "already open on $work/a: its window was brought to the front" "$work/second.err"
await grep -q "window brought to the front" "$work/first.err"
await top_is "$first"
[ "$(windows | wc -l)" -eq 2 ]  # no second copy opened a window

# A data directory that is a file: the reason on stderr and in a message window.
: >"$work/file"
start broken --data-dir "$work/file"
await count_is 3
grep -q "pushups: no usable data directory" "$work/broken.err"
echo "ok"
