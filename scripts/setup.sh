#!/usr/bin/env bash
# Installs with apt-get what the build, the tool and its tests need on
# Debian 12, and nothing when all is in place. Building is scripts/build.sh.
set -euo pipefail

# One CJK font only: with several, Qt's choice and the text metrics shift.
# clang, libclang-rt-14-dev: the fuzz targets (libFuzzer) in tests/fuzz.
# libx11-dev: the Xvfb test closes the window through Xlib, as a window manager would.
# qt6-translations-l10n: Qt's own buttons and dialogs in Chinese.
# desktop-file-utils, appstream, dpkg-dev: the package tests validate the desktop
# files and build the Debian package (dpkg-shlibdeps finds its dependencies).
packages=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-translations-l10n
          libgtest-dev libx11-dev xvfb xauth xdotool fonts-wqy-microhei
          desktop-file-utils appstream dpkg-dev clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "need root or sudo to install ${missing[*]}" >&2; exit 1; }
        as_root=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# apt-get can exit 0 having installed nothing: check the commands themselves.
for c in cmake ninja g++ Xvfb xauth xdotool fc-list; do
    command -v "$c" >/dev/null || { echo "setup: $c is still missing" >&2; exit 1; }
done
