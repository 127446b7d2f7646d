#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every
# test once. Tests that need an X server start an Xvfb of their own; the
# others run headless. The sanitizer pass and the Windows pass are .ci/run's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
