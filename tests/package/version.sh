#!/usr/bin/env bash
# panel-config --version answers without any display and exits 0.
set -uo pipefail

program=$1
expected="panel-config $2"

output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1)
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: exit code $status, said: $output" >&2; exit 1; }
[ "$output" = "$expected" ] || { echo "FAIL: printed '$output', expected '$expected'" >&2; exit 1; }
echo "$output"
