#!/usr/bin/env bash
# Configures the sources the way a field build does, without tests and without
# the simulator, in a fresh folder. GoogleTest, Qt Test and X11 are made
# unfindable, so a find_package or a target that lost its guard fails here even
# on a machine that has them. The generated build must hold the tool and
# nothing of the tests or the simulator.
set -uo pipefail

source_dir=$1
build_dir=$2
generator=$3
compiler=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$build_dir"
cmake -S "$source_dir" -B "$build_dir" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
      -DBUILD_TESTING=OFF -DPANEL_BUILD_SIMULATOR=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$build_dir.log" 2>&1 ||
    fail "configure failed: $(cat "$build_dir.log")"

# Ninja lists "name: phony", Make lists "... name".
help=$(cmake --build "$build_dir" --target help 2>&1) || fail "no target list: $help"
targets=$(sed -nE -e 's/^\.\.\. ([^ ]+).*/\1/p' -e 's/^([^ :]+): .*/\1/p' <<<"$help")
grep -qx 'panel-config' <<<"$targets" || fail "the lean build has no panel-config target"
unexpected=$(grep -E '^(panel-sim|PanelBus|testsupport.*|tst_.*|bench.*|xvfb-tool|.*_tests?)$' <<<"$targets")
[ -z "$unexpected" ] || fail "the lean build still has: $unexpected"
tests=$(ctest --test-dir "$build_dir" -N 2>&1 | grep -E '^Total Tests:')
[ "$tests" = "Total Tests: 0" ] || fail "the lean build still lists tests ($tests)"
echo "lean configure: panel-config only, $tests"
