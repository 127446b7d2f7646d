#!/usr/bin/env bash
# Installs the tool into a prefix of its own and starts it as a user who cannot
# write to the installed program's folder, on an X server of its own. The
# caption must name the autosave file in that user's configuration folder, and
# closing the window must save it there and nowhere beside the program.
set -uo pipefail

build_dir=$1
tool=$2

source "$(dirname "$0")/../xvfb/xvfb_session.sh"

require Xvfb xdotool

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

# Under the sanitizers the tool keeps their settings, with the suppressions
# copied where the other user can read them.
sanitizer_env=()
if [ -n "${LSAN_OPTIONS:-}" ]; then
    options=()
    IFS=: read -ra given <<<"$LSAN_OPTIONS"
    for option in "${given[@]}"; do
        if [[ $option == suppressions=* ]]; then
            install -m 644 "${option#suppressions=}" "$work/lsan.supp"
            option="suppressions=$work/lsan.supp"
        fi
        options+=("$option")
    done
    sanitizer_env+=("LSAN_OPTIONS=$(IFS=:; echo "${options[*]}")")
fi
[ -n "${ASAN_OPTIONS:-}" ] && sanitizer_env+=("ASAN_OPTIONS=$ASAN_OPTIONS")
[ -n "${UBSAN_OPTIONS:-}" ] && sanitizer_env+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")

start_xvfb

# A clean environment: the configuration folder follows HOME alone.
"${as_user[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    PATH=/usr/bin:/bin "${sanitizer_env[@]}" "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pavorin' | head -n1)
[ -n "$window" ] || fail "no window appeared; program said: $(cat "$work/program.log")"

autosave="$home/.config/panel-config/配置.vek"
caption=$(xdotool getwindowname "$window")
echo "caption: $caption"
[ "$caption" = "Pavorin_V3.00   $autosave" ] || fail "caption does not name $autosave"

close_and_expect_exit_0 "$tool" "$window"

[ -s "$autosave" ] || fail "closing saved nothing into $autosave"
beside=$(find "$prefix" -name '配置.vek' -o -name ports)
[ -z "$beside" ] || fail "the tool wrote beside the installed program: $beside"
echo "autosave: $autosave"
echo "PASS"
