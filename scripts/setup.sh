#!/usr/bin/env bash
# Installs what the build, the tool and its tests need on Debian 12, then
# configures and builds into build/. Quiet and quick when all is in place.
set -euo pipefail
cd "$(dirname "$0")/.."

# One CJK font only: with several, Qt's choice and the text metrics shift.
# clang, libclang-rt-14-dev: the fuzz targets (libFuzzer) in tests/fuzz.
# libx11-dev: the Xvfb test closes the window through Xlib, as a window manager would.
# desktop-file-utils, appstream, dpkg-dev: the package tests validate the desktop
# files and build the Debian package (dpkg-shlibdeps finds its dependencies).
packages=(cmake make g++ qt6-base-dev qt6-serialport-dev libgtest-dev libx11-dev
          xvfb xauth xdotool fonts-wqy-microhei desktop-file-utils appstream dpkg-dev
          clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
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
for c in cmake make g++ Xvfb xauth xdotool fc-list; do
    command -v "$c" >/dev/null || { echo "setup: $c is still missing" >&2; exit 1; }
done

mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j"$(nproc)"; } >build/build.log 2>&1; then
    grep -E -B2 -A8 'error|Error' build/build.log | head -80 >&2
    echo "setup: the build failed; the whole log is build/build.log" >&2
    exit 1
fi
grep -E 'warning:' build/build.log | sort -u | head -20 || true
