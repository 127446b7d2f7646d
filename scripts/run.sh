#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the tool.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no graphical display here; start this from a desktop session" >&2
    exit 1
fi

# ---- virtual panel bus -------------------------------------------------------
# When no USB serial adapter is plugged in (no /dev/ttyUSB*), the virtual panel
# bus is started here, so that the tool has panels to talk to.
# ------------------------------------------------------------------------------

exec build/bin/panel-config
