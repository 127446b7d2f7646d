#!/usr/bin/env bash
# Installs the tool into a prefix of its own and starts it as a user who cannot
# write to the installed program's folder, on an X server of its own. The
# caption must name the autosave file in that user's configuration folder, and
# closing the window must save it there and nowhere beside the program.
set -uo pipefail

build_dir=$1
tool=$2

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

for c in Xvfb xdotool; do
    command -v "$c" >/dev/null || fail "$c is not installed (run scripts/setup.sh)"
done

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "install failed: $(cat "$work/install.log")"
program="$prefix/bin/panel-config"
[ -x "$program" ] || fail "no $program after the install"

# Root writes everywhere, so root runs the tool as nobody; anyone else takes
# the write permission from the installed folder.
home="$work/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
chmod 755 "$work"
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod a-w "$prefix/bin"
    as_user=()
fi

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 20 display_number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display_number"

# A clean environment: the configuration folder follows HOME alone.
"${as_user[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH=/usr/bin:/bin "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pavorin' | head -n1)
[ -n "$window" ] || fail "no window appeared; program said: $(cat "$work/program.log")"

autosave="$home/.config/panel-config/配置.vek"
caption=$(xdotool getwindowname "$window")
echo "caption: $caption"
[ "$caption" = "Pavorin_V3.00   $autosave" ] || fail "caption does not name $autosave"

"$tool" close "$window" || fail "could not ask the window to close"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit code $status; program said: $(cat "$work/program.log")"

[ -s "$autosave" ] || fail "closing saved nothing into $autosave"
beside=$(find "$prefix" -name '配置.vek' -o -name ports)
[ -z "$beside" ] || fail "the tool wrote beside the installed program: $beside"
echo "autosave: $autosave"
echo "PASS"
