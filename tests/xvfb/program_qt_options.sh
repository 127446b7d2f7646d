#!/usr/bin/env bash
# Qt's own options reach the window. With no DISPLAY in its environment the
# program is started with -platform xcb -display <this test's X server>
# -style fusion: its window must open on that server and close with exit code
# 0. Had the program refused the options it would have exited with 64; had it
# kept them from QApplication, Qt would have found no display and aborted.
set -uo pipefail

program=$1
tool=$2

source "$(dirname "$0")/xvfb_session.sh"

require Xvfb xdotool

mkdir -m 700 "$work/runtime" "$work/program"
export XDG_RUNTIME_DIR="$work/runtime"

start_xvfb

# A copy in a folder of its own keeps its autosave file there.
cp "$program" "$work/program/"
env -u DISPLAY -u QT_QPA_PLATFORM "$work/program/$(basename "$program")" \
    -platform xcb -display "$DISPLAY" -style fusion >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pavorin' | head -n1)
[ -n "$window" ] || fail "no window appeared; program said: $(cat "$work/program.log")"

close_and_expect_exit_0 "$tool" "$window"
echo "PASS"
