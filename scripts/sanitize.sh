#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the whole test suite there; any finding fails it.
# Benchmarks are not built (they are no part of the default build). Leak
# reports from system libraries are suppressed, each named with its reason, in
# scripts/lsan.supp.
#   scripts/sanitize.sh [ctest arguments, e.g. -R config]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$(date +%s)

launcher=()
# ccache only where a cache folder is named for it (CCACHE_DIR).
[ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

mkdir -p build-asan
log=build-asan/build.log
# Develop: -O1 and line tables only, enough for the reports to name lines.
if ! { cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Develop \
             "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" "${launcher[@]}" &&
       cmake --build build-asan -j2; } >"$log" 2>&1; then
    grep -E -B2 -A8 'error' "$log" | head -60 >&2
    echo "sanitize: the build failed; the whole log is $log" >&2
    exit 1
fi
built=$(date +%s)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
ctest --test-dir build-asan -j2 --output-on-failure --timeout 600 "$@" >build-asan/ctest.log 2>&1 || status=$?
# A sanitizer report fails its test; one written by a child that the test
# tolerated fails the run too.
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' build-asan/ctest.log; then
    grep -E -A12 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' build-asan/ctest.log | head -80 >&2
    status=1
fi
grep -E 'tests passed|tests failed|^[0-9]+/[0-9]+ Test .*(Failed|Timeout|Exception)' build-asan/ctest.log | tail -20
ended=$(date +%s)
echo "sanitize: build $((built - started)) s, tests $((ended - built)) s; log build-asan/ctest.log"
exit $status
