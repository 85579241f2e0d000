#!/usr/bin/env bash
# Writes src/app/first-frame.order, the app's functions that a start runs before its first
# frame, which the app's link lays out side by side (see CMakeLists.txt). The kernel maps a
# program's code in blocks of 64 KiB around each page it runs, so the code a start runs,
# spread over the whole executable, kept nearly all of it resident. Run this after start-up
# has changed much, on a Release build with the benchmarks (for the first-frame probe):
#   scripts/first-frame-order.sh build-rel
# A listed function that no longer exists is skipped by the link, and one missing from the
# list is only placed elsewhere: a stale list costs memory, never correctness.
set -euo pipefail
build=$(cd "${1:?usage: first-frame-order.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# One start up to its first frame (the probe ends it there); with a profile file, under callgrind.
start() {
  local profile=${1:-} profiler=()
  [ -n "$profile" ] && profiler=(valgrind --tool=callgrind --demangle=no --compress-strings=no
                                 --callgrind-out-file="$profile")
  LD_PRELOAD="$build/bench/libfirst_frame_probe.so" PUSHUPS_PROBE_FD=9 "${profiler[@]}" "$build/pushups" \
    --offscreen --screenshot "$work/unused.png" --locale en_US --assets "$build/assets" \
    --data-dir "$work/data" 9>/dev/null >/dev/null 2>&1
}

# One start to its end, as a user's start goes on past its first frame (what it writes after
# that frame is there for the next start).
run() {
  "$build/pushups" --offscreen --screenshot "$work/unused.png" --locale en_US --assets "$build/assets" \
    --data-dir "$work/data" >/dev/null 2>&1
}

# The functions of the executable itself that ran (callgrind names a function's object before it).
functions() {
  awk '/^ob=/ { ours = ($0 ~ /\/pushups$/) }
       /^fn=/ && ours { name = substr($0, 4); sub(/'"'"'.*/, "", name); if (name !~ /^(0x|\()/) print name }' "$1" |
    sort -u
}

start "$work/fresh.out"
rm -rf "$work/data"
run && run  # later starts find the files and pictures the first ones kept
start "$work/second.out"
functions "$work/fresh.out" >"$work/fresh"
functions "$work/second.out" >"$work/second"
[ -s "$work/second" ] || { echo "no function of $build/pushups ran: does it start?" >&2; exit 1; }
{
  echo "# Written by scripts/first-frame-order.sh: what a second start runs, then what only a first start adds."
  cat "$work/second"
  comm -13 "$work/second" "$work/fresh"
} >"$root/src/app/first-frame.order"
echo "$(wc -l <"$work/second") functions of a second start, $(comm -13 "$work/second" "$work/fresh" | wc -l) more of a first"
