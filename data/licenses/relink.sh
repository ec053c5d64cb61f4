#!/bin/sh
# Links Quillon.xpl from the plug-in's object code and a libmpg123.a: the one
# given, or one built from source/ by the recipe the release's was built by.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
archive="${1:-}"
if [ -z "$archive" ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    tar -xf "$here"/source/*.orig.tar.* -C "$work"
    tar -xf "$here"/source/*.debian.tar.* -C "$work"
    cd "$work"/mpg123-*/
    grep -v '^#' "$work/debian/patches/series" | while read -r patch; do
        [ -n "$patch" ] && patch -p1 -s <"$work/debian/patches/$patch"
    done
    PREFIX="$work/prefix" JOBS="$(nproc)"
    mkdir -p "$PREFIX/include" "$PREFIX/lib" "$PREFIX/licenses"
    . "$here/mpg123.sh"
    recipe_build >/dev/null
    archive="$PREFIX/lib/libmpg123.a"
fi
g++ -shared -o "$here/Quillon.xpl" -Wl,--whole-archive "$here/libquillon_core.a" -Wl,--no-whole-archive \
    "$archive" "$here"/libflite_cmu_us_*.a "$here/libflite_usenglish.a" "$here/libflite_cmulex.a" "$here/libflite.a" \
    -lm -ldl -pthread -static-libstdc++ -static-libgcc -Wl,--version-script="$here/exports.map"
echo "Linked $here/Quillon.xpl"
