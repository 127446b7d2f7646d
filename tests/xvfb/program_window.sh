#!/usr/bin/env bash
# Runs the real program on an X server of its own and checks what a technician
# sees first: a 1074 x 672 client area whose 1080 x 700 frame is centred on the
# 1280 x 800 screen, captioned with the autosave path in the program's folder.
# Takes a screenshot, closes the window the way a window manager does, and
# expects exit code 0.
set -uo pipefail

program=$1
tool=$2
screenshot=$3

source "$(dirname "$0")/xvfb_session.sh"

require Xvfb xdotool fc-list
# Without a CJK font every Chinese text is drawn as boxes.
fc-list :lang=zh family | grep -q . || fail "no font with Chinese glyphs is installed"

mkdir -m 700 "$work/runtime" "$work/program"
export XDG_RUNTIME_DIR="$work/runtime"

start_xvfb

# The program keeps its autosave file next to itself, so it runs from a copy
# in a folder of its own.
cp "$program" "$work/program/"
env -u QT_QPA_PLATFORM "$work/program/$(basename "$program")" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pavorin' | head -n1)
[ -n "$window" ] || fail "no window captioned Pavorin appeared; program said: $(cat "$work/program.log")"

geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
grep -q 'Geometry: 1074x672' <<<"$geometry" || fail "client area is not 1074x672"
# The 1080 x 700 frame is centred: (1280 - 1080) / 2 and (800 - 700) / 2. No
# window manager draws the frame here, so the client area starts at its corner.
grep -q 'Position: 100,50 ' <<<"$geometry" || fail "window is not centred"

caption=$(xdotool getwindowname "$window")
expected="Pavorin_V3.00   $work/program/配置.vek"
[ "$caption" = "$expected" ] || fail "caption is '$caption', expected '$expected'"

env -u QT_QPA_PLATFORM "$tool" grab "$screenshot" || fail "the screenshot shows no window"
echo "screenshot: $screenshot"

close_and_expect_exit_0 "$tool" "$window"
echo "PASS"
