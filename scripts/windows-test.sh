#!/usr/bin/env bash
# The Windows pass: builds the parts of the tool that need no Qt, with their
# GoogleTest tables, for Windows (MinGW-w64) into build-windows/ and runs them
# under Wine; any failure fails it. Installs what it needs first (the cross
# compiler, Wine, GoogleTest's sources), which scripts/setup.sh does not.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

bash scripts/install-packages.sh windows-test g++-mingw-w64-x86-64-posix wine64 googletest
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
for f in "$wine" "$wineserver" "$(command -v x86_64-w64-mingw32-g++-posix || true)"; do
    [ -n "$f" ] && [ -x "$f" ] || { echo "windows-test: ${f:-the MinGW-w64 compiler} is missing" >&2; exit 1; }
done

mkdir -p build-windows
log=build-windows/build.log
if ! { cmake -S windows -B build-windows -G Ninja \
             -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
             -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" &&
       cmake --build build-windows -j"$(nproc)"; } >"$log" 2>&1; then
    grep -E -B2 -A8 'error' "$log" | head -60 >&2
    echo "windows-test: the build failed; the whole log is $log" >&2
    exit 1
fi
built=$SECONDS

# A Wine prefix of the build's own, made once; Wine's own chatter off.
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINESERVER=$wineserver
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
status=0
ctest --test-dir build-windows -V --timeout 300 >build-windows/ctest.log 2>&1 || status=$?
"$wineserver" -k 2>/dev/null || true

# Per program what GoogleTest said at its end, then ctest's verdict.
awk '/^ +Start [0-9]+: /  { name[$2 + 0] = $3 }
     /^[0-9]+: \[==========\] .* ran/ { n = $1 + 0; sub(/^[0-9]+: \[=+\] /, ""); ran[n] = $0 }
     /^[0-9]+: \[  (PASSED|FAILED)  \] [0-9]+ test/ { n = $1 + 0; sub(/^[0-9]+: /, "");
                                                      print "  " name[n] ": " ran[n] " " $0 }
     /tests passed|tests failed/ { print }' build-windows/ctest.log
if ((status)); then
    grep -E '\[  FAILED  \]|Failure' build-windows/ctest.log | head -40 >&2
    echo "windows-test: failures; the whole log is build-windows/ctest.log" >&2
fi
echo "windows-test: build $((built - started)) s, tests $((SECONDS - built)) s under Wine"
exit $status
