#!/usr/bin/env bash
# Installs, on Debian 12 as root, every package the build, the app and the tests need.
# Only what is missing is installed; apt-get update runs once, and only then.
set -euo pipefail

PACKAGES=(
  # the build itself
  build-essential cmake pkg-config git
  # the app's link, which lays out the code a start runs side by side, and the profiler that lists it
  lld-15 valgrind
  # the app: window, text, pictures and sound
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  # the app's own pictures inflated in one call, or only their top rows
  libdeflate-dev zlib1g-dev
  # the app's font (fonts-roboto pulls in the unhinted files the app opens) and its fallback lookup
  fonts-roboto fonts-roboto-unhinted libfontconfig-dev
  # the store and the JSON files
  libsqlite3-dev nlohmann-json3-dev
  # the backup client (HTTP) and the account password in the desktop's secret store
  libcurl4-openssl-dev libsecret-1-dev
  # the backup server: HTTP, its PostgreSQL store, and a throwaway cluster (pg_virtualenv) for its tests
  libcpp-httplib-dev libpqxx-dev postgresql postgresql-common
  # the asset generator: drawing and MP3 encoding
  libcairo2-dev libmp3lame-dev
  # reminders: a systemd user timer that runs notify-send; links open with xdg-open
  systemd libnotify-bin xdg-utils
  # the tests, and the real window under a virtual X display
  libgtest-dev libgmock-dev googletest xvfb xauth
  # the window tests look up the app's windows and their stacking (xwininfo); the
  # start-up message window draws its text with the X server's own fonts
  x11-utils xfonts-base
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
