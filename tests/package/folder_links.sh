#!/usr/bin/env bash
# The folders below app/ hold no widget: configures the tool's targets in a
# fresh folder, asks CMake for each library's dependency graph and fails
# when a library of protocol/, platform/, panel/, serial/, config/, scan/,
# learning/ or commission/ links Qt Widgets, directly or through another library, or when a
# file of those folders includes a header of the QtWidgets module. The list
# of widget headers is whatever Qt's QtWidgets include folder holds; headers
# a compiler is told to include first (a precompiled header) count as well.
# Prints each library's own link line.
set -uo pipefail

source_dir=$1
build_dir=$2
generator=$3
compiler=$4
widget_include_dirs=$5  # Qt6::Widgets' include folders, separated by ';'
libraries=(protocol platform panel serial config scan learning commission)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

widgets_dir=
IFS=';' read -ra dirs <<<"$widget_include_dirs"
for dir in "${dirs[@]}"; do
    [ "$(basename "$dir")" = QtWidgets ] && [ -d "$dir" ] && widgets_dir=$dir
done
[ -n "$widgets_dir" ] || fail "no QtWidgets include folder among: $widget_include_dirs"
widget_headers=$(ls "$widgets_dir")
[ "$(wc -l <<<"$widget_headers")" -gt 100 ] || fail "too few headers in $widgets_dir"

rm -rf "$build_dir"
mkdir -p "$build_dir/graph"
cmake -S "$source_dir" -B "$build_dir" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
      -DBUILD_TESTING=OFF -DPANEL_BUILD_SIMULATOR=OFF \
      --graphviz="$build_dir/graph/links.dot" >"$build_dir.log" 2>&1 ||
    fail "configure failed: $(cat "$build_dir.log")"

# A header is named by its file name, with or without the module's folder.
widget_include() {
    local name=${1##*/}
    grep -qxF -- "$name" <<<"$widget_headers" || [[ $1 == QtWidgets/* ]]
}

included_names() {
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/p' "$1"
}

faults=0
for lib in "${libraries[@]}"; do
    graph="$build_dir/graph/links.dot.$lib"
    [ -f "$graph" ] || fail "CMake drew no graph for the library $lib"
    direct=$(sed -nE "s|.*// $lib -> ([^ ]+)$|\\1|p" "$graph" | grep -v '^Qt6::\(moc\|uic\|rcc\)$' |
             sort -u | tr '\n' ' ')
    echo "$lib: ${direct:-(nothing)}"
    if grep -qE 'label = "Qt[0-9]*::Widgets"' "$graph"; then
        echo "FAIL: $lib links Qt Widgets: $(grep -E -- '-> .*Widgets|Widgets$' "$graph" |
              sed -nE 's|.*// (.*)|\1|p' | tr '\n' ';')" >&2
        faults=$((faults + 1))
    fi
    while IFS= read -r file; do
        while IFS= read -r name; do
            if widget_include "$name"; then
                echo "FAIL: ${file#"$source_dir"/} includes the widget header $name" >&2
                faults=$((faults + 1))
            fi
        done < <(included_names "$file")
    done < <(find "$source_dir/$lib" -type f \( -name '*.h' -o -name '*.cpp' \))
done

# Headers forced in front of the sources below app/ (-include).
compile_commands="$build_dir/compile_commands.json"
[ -f "$compile_commands" ] || fail "no compile_commands.json"
for lib in "${libraries[@]}"; do
    forced=$(grep -F "\"file\": \"$source_dir/$lib/" -B3 "$compile_commands" |
             grep -oE -- '-include [^ "]+' | sed 's/^-include //' | sort -u)
    for header in $forced; do
        [ -f "$header" ] || fail "the forced header $header of $lib does not exist"
        found=()
        while IFS= read -r name; do
            widget_include "$name" && found+=("$name")
        done < <(included_names "$header")
        if [ "${#found[@]}" -gt 0 ]; then
            echo "FAIL: the sources of $lib are compiled after $header, which includes ${found[*]}" >&2
            faults=$((faults + 1))
        fi
    done
done

[ "$faults" -eq 0 ] || fail "$faults widget dependencies below app/"
echo "folder links: no widget below app/ (${#libraries[@]} libraries, $(wc -l <<<"$widget_headers") widget headers known)"
