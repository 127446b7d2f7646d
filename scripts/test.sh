#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every
# test, then builds build-asan/ and runs the suite again under the
# sanitizers. Tests that need an X server start an Xvfb of their own; the
# others run headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/sanitize.sh
