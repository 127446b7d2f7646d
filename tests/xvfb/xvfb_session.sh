# Sourced by the scripts that run the real program on an X server of their
# own: a private work folder, fail, require, start_xvfb (exports DISPLAY),
# close_and_expect_exit_0, and a cleanup on exit that stops the program
# (program_pid) and the server and removes the folder.

work=$(mktemp -d)
xvfb_pid=""
program_pid=""

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Stops the test unless every command named is installed.
require() {
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null || fail "$c is not installed (run scripts/setup.sh)"
    done
}

# Xvfb picks a free display itself and writes its number once it accepts
# connections; several tests can run side by side.
start_xvfb() {
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    read -r -t 20 display_number <"$work/display" ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display_number"
}

# Asks the window to close the way a window manager does (the tool is
# xvfb-tool) and expects the program to run its shut-down and exit with 0;
# its output is in $work/program.log.
close_and_expect_exit_0() {
    local tool=$1 window=$2 status
    "$tool" close "$window" || fail "could not ask the window to close"
    wait "$program_pid"
    status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "exit code $status; program said: $(cat "$work/program.log")"
}
