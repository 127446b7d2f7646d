#!/usr/bin/env bash
# Runs every fuzz target long, from its seed corpus, and prints per target the
# executions, the coverage and any finding. Builds the targets with clang in
# build-fuzz/ first.
#   scripts/fuzz-long.sh [seconds per target] [target...]     (default 600, all)
# Runs two targets at a time (the machine's two cores), each at nice 19.
# New inputs go to build-fuzz/found/<target>; a finding is written to
# build-fuzz/findings/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(hex_codec reply_decoder text_rules ini_reader ini_roundtrip frame_splitter burst_splitter silence_cut command_line site_reader)

command -v clang++ >/dev/null || { echo "fuzz-long: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }
launcher=()
# ccache only where a cache folder is named for it (CCACHE_DIR).
[ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p build-fuzz
log=build-fuzz/build.log
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DPANEL_FUZZ=ON "${launcher[@]}" >"$log" 2>&1 || { tail -20 "$log" >&2; exit 1; }
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}" >>"$log" 2>&1 ||
    { grep -E -A5 'error' "$log" | head -40 >&2; exit 1; }

mkdir -p build-fuzz/findings build-fuzz/logs
run_one() {
    local name=$1 found=build-fuzz/found/$1
    mkdir -p "$found"
    # -timeout: a single input slower than this is a finding (a search that
    # grows faster than its input shows up here); -max_len 16384 lets runs
    # without silence grow long.
    nice -n 19 build-fuzz/bin/fuzz_"$name" -max_total_time="$seconds" -timeout=30 -max_len=16384 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$name"- \
        "$found" tests/fuzz/corpus/"$name" >build-fuzz/logs/"$name".log 2>&1
}

status=0
report() {
    local name=$1 log=build-fuzz/logs/$1.log
    local runs cov ft finding=none
    runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo '?')
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo '?')
    if grep -qE 'ERROR: libFuzzer|ERROR: AddressSanitizer|runtime error|property failed' "$log"; then
        finding=$(grep -m1 -E 'ERROR|runtime error|property failed' "$log")
        status=1
    fi
    printf '%-16s executions %-12s coverage %-6s features %-7s finding: %s\n' "$name" "$runs" "$cov" "$ft" "$finding"
}

pending=("${targets[@]}")
while ((${#pending[@]})); do
    batch=("${pending[@]:0:2}")
    pending=("${pending[@]:2}")
    pids=()
    for name in "${batch[@]}"; do run_one "$name" & pids+=($!); done
    for pid in "${pids[@]}"; do wait "$pid" || true; done
    for name in "${batch[@]}"; do report "$name"; done
done
exit $status
