#!/usr/bin/env bash
# Installs, on Debian 12 as root, every package the build, the app and the tests need.
# Only what is missing is installed; apt-get update runs once, and only then.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libcairo2-dev libmp3lame-dev libfontconfig-dev
  fonts-roboto fonts-roboto-unhinted
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils libnotify-bin xdg-utils
  # backup server: PostgreSQL store, and a throwaway cluster (pg_virtualenv) for its tests
  libpqxx-dev postgresql postgresql-common
  # account password in the desktop's secret store
  libsecret-1-dev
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
