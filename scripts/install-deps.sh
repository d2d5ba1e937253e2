#!/bin/sh
# Installs every Debian 12 package the build, the tests and the game need.
# Idempotent: packages already present are left alone. Run as root or with sudo.
set -eu

PACKAGES="
  build-essential g++ cmake ninja-build pkg-config ccache
  libsqlite3-dev sqlite3
  libsodium-dev minisign
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  clang libclang-rt-14-dev
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev
  xvfb xauth x11-xserver-utils libx11-dev libxrandr-dev libxtst6
  libfluidsynth-dev timgm6mb-soundfont libasound2-dev libpulse-dev
  fonts-dejavu-core
  libgif-dev espeak-ng
  desktop-file-utils appstream lintian
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing$missing"
$SUDO apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
