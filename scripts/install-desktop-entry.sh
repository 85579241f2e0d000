#!/usr/bin/env bash
# Installs pushups.desktop for this user, with its shortcuts (statistics, settings,
# custom workout, max test, account, rules), pointing at a built program.
# Usage: bash scripts/install-desktop-entry.sh [path/to/pushups]   (default: build/pushups)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$(realpath "${1:-$here/../build/pushups}")"
[ -x "$program" ] || { echo "no program at $program: build it first (bash scripts/run.sh)" >&2; exit 1; }
case "$program" in
  *[\"\`\$\\\|\&]*) echo "the program path $program holds a character a desktop entry cannot carry" >&2; exit 1 ;;
esac
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/256x256/apps"
mkdir -p "$apps" "$icons"
icon="$(dirname "$program")/assets/images/pmodel.png"
[ -f "$icon" ] && cp "$icon" "$icons/pushups.png"
# Every Exec line starts the installed program, its path quoted as desktop entries quote.
sed "s|^Exec=pushups|Exec=\"$program\"|" "$here/pushups.desktop" > "$apps/pushups.desktop"
if command -v update-desktop-database >/dev/null; then update-desktop-database "$apps" || true; fi
echo "installed $apps/pushups.desktop"
