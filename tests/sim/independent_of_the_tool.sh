#!/usr/bin/env bash
# The virtual panel bus is a peer of the tool: it knows the frames from its own
# table, so it must neither include the tool's headers nor link its code.
# - Sources: every header sim/ includes is its own or the system's; the one
#   exception is the data folder (platform/DataFolder.h) in panel-sim's main,
#   which puts the ports/COM<n> link where the tool looks for it.
# - Link: the PanelBus library needs no symbol of the tool's protocol/, and
#   panel-sim holds none.
set -uo pipefail

source_dir=$1
panel_bus=$2
panel_sim=$3

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

allowed="panel_sim_main.cpp:DataFolder.h"

# Headers of the tool: every file of the source tree outside sim/ and tests/.
tool_headers=$(cd "$source_dir" && find . -path ./sim -prune -o -path ./tests -prune \
                   -o -path './build*' -prune -o -name '*.h' -printf '%f\n' | sort -u)
[ -n "$tool_headers" ] || fail "found no header of the tool under $source_dir"

declare -A is_tool_header
for header in $tool_headers; do is_tool_header[$header]=1; done

checked=0
while IFS=: read -r file header; do
    checked=$((checked + 1))
    name=${file##*/}
    header=${header##*/}
    [ -e "$source_dir/sim/$header" ] && continue
    [ -n "${is_tool_header[$header]:-}" ] || continue
    [ "$name:$header" = "$allowed" ] && continue
    fail "sim/$name includes the tool's $header"
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include' "$source_dir"/sim/*.h "$source_dir"/sim/*.cpp |
         sed -nE 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1:\2/p')
[ "$checked" -gt 0 ] || fail "found no include in $source_dir/sim"

undefined=$(nm -C --undefined-only "$panel_bus" 2>&1) || fail "nm failed on $panel_bus: $undefined"
from_protocol=$(grep -E ' protocol::' <<<"$undefined")
[ -z "$from_protocol" ] || fail "PanelBus needs the tool's protocol/:
$from_protocol"

defined=$(nm -C --defined-only "$panel_sim" 2>&1) || fail "nm failed on $panel_sim: $defined"
grep -q ' sim::' <<<"$defined" || fail "nm lists no sim:: symbol in $panel_sim (stripped?)"
in_program=$(grep -E ' protocol::' <<<"$defined")
[ -z "$in_program" ] || fail "panel-sim holds the tool's protocol/:
$in_program"

[ "$failures" -eq 0 ] || exit 1
echo "sim/: $checked includes, none of the tool's but the data folder; PanelBus and panel-sim free of protocol/"
