#!/usr/bin/env bash
# Builds the Debian package from the build folder into a folder of its own and
# checks what a technician's apt-get would see: the package's name, version,
# dependency line and file list, and that the packed tool knows its version.
set -uo pipefail

build_dir=$1
version=$2
app_id=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for c in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$c" >/dev/null || fail "$c is not installed (run scripts/setup.sh)"
done

(cd "$build_dir" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
packages=("$work"/panel-config_"$version"_*.deb)
[ -f "${packages[0]}" ] || fail "no panel-config_${version}_*.deb; cpack said: $(cat "$work/cpack.log")"
package=${packages[0]}
echo "package: $(basename "$package")"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = panel-config ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)'"

depends=$(field Depends)
echo "Depends: $depends"
# The font by name; the libraries only through dpkg-shlibdeps, which names
# them with versions taken from the installed Qt and C library.
for dependency in 'fonts-wqy-microhei' 'libc6 (>= ' 'libqt6core6 (>= ' 'libqt6gui6 (>= ' \
                  'libqt6widgets6 (>= ' 'libqt6serialport6 (>= ' 'libstdc++6 (>= '; do
    grep -qF "$dependency" <<<"$depends" || fail "Depends lacks '$dependency'"
done

# Only the two programs and the desktop files, all under /usr.
icons=$(for size in 16 24 32 48 64 128 256; do
            echo "./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        done)
expected=$(sort <<EOT
./usr/bin/panel-config
./usr/bin/panel-sim
./usr/share/applications/$app_id.desktop
./usr/share/metainfo/$app_id.metainfo.xml
$icons
EOT
)
dpkg-deb -c "$package" >"$work/contents" || fail "dpkg-deb -c failed"
files=$(awk '$1 !~ /^d/ {print $6}' "$work/contents" | sort)
if [ "$files" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$files") >&2
    fail "the package's files differ from the list above (< expected, > packed)"
fi
cat "$work/contents"

dpkg-deb -x "$package" "$work/root" || fail "dpkg-deb -x failed"
packed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/panel-config" --version)
[ "$packed" = "panel-config $version" ] || fail "the packed tool says '$packed'"
echo "packed tool: $packed"
echo "PASS"
