#!/usr/bin/env bash
# Starts the real app in a window on a virtual X display and checks the picture it saved.
set -euo pipefail
app=$1; pngcheck=$2; out=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -f "$out"
unset SDL_VIDEODRIVER
xvfb-run -a -s "-screen 0 1024x900x24" "$app" --data-dir "$data" --locale en_US --screenshot "$out"
"$pngcheck" "$out" 450 800
