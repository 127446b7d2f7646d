#!/usr/bin/env bash
# Installs with apt-get what the build, the tool and its tests need on
# Debian 12, and nothing when all is in place. Building is scripts/build.sh.
set -euo pipefail

# One CJK font only: with several, Qt's choice and the text metrics shift.
# clang, libclang-rt-14-dev: the fuzz targets (libFuzzer) in tests/fuzz.
# libx11-dev: the Xvfb test closes the window through Xlib, as a window manager would.
# qt6-translations-l10n: Qt's own buttons and dialogs in Chinese.
# desktop-file-utils, appstream, dpkg-dev, file: the package tests validate the
# desktop files and build the Debian package (dpkg-shlibdeps finds its
# dependencies; CPack runs `file` on every installed file first).
packages=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-translations-l10n
          libgtest-dev libx11-dev xvfb xauth xdotool fonts-wqy-microhei
          desktop-file-utils appstream dpkg-dev file clang libclang-rt-14-dev)

bash "$(dirname "$0")/install-packages.sh" setup "${packages[@]}"

# apt-get can exit 0 having installed nothing: check the commands themselves.
for c in cmake ninja g++ Xvfb xauth xdotool fc-list file; do
    command -v "$c" >/dev/null || { echo "setup: $c is still missing" >&2; exit 1; }
done
