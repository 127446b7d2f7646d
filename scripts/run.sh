#!/usr/bin/env bash
# Installs what is missing, builds the tool and the virtual panel bus into
# build/ and starts the tool.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no graphical display here; start this from a desktop session" >&2
    exit 1
fi

bash scripts/setup.sh
bash scripts/build.sh panel-config panel-sim

# When no USB serial adapter is plugged in (no /dev/ttyUSB*), a virtual panel
# bus runs beside the tool under port number 9, so there are panels to talk to.
sim_pid=""
if ! compgen -G '/dev/ttyUSB*' >/dev/null; then
    build/bin/panel-sim --port 9 --panels 2 --address 01,02 </dev/null >build/panel-sim.log 2>&1 &
    sim_pid=$!
    trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
        grep -q 'port number to type' build/panel-sim.log 2>/dev/null && break
        sleep 0.1
    done
    if grep -q 'port number to type' build/panel-sim.log; then
        echo "run: no USB serial adapter found; two virtual panels (addresses 01 and 02) are on"
        echo "     the bus under port number 9 at 9600 baud: type 9 as the port number and"
        echo "     9600 as the baud rate, then click 启动."
        echo "     What they receive is logged in build/panel-sim.log."
    else
        echo "run: the virtual panel bus did not start; see build/panel-sim.log" >&2
    fi
fi

build/bin/panel-config

