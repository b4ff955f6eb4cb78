#!/usr/bin/env bash
# The Debian package that `make package` builds: its name, what it installs
# and the run-time dependencies dpkg-shlibdeps found for the program.
# Arguments: the build folder and the program's version.
set -euo pipefail

build_dir=$(realpath "$1")
version=$2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
deb=$out/pennix_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") (made: $(cd "$out" && ls -- *.deb 2>/dev/null))"

echo "--- dpkg-deb -c"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for file in \
    usr/bin/pennix \
    usr/share/pennix/pennix.txt \
    usr/share/doc/pennix/copyright \
    usr/share/applications/pennix.desktop \
    usr/share/metainfo/org.pennix.pennix.metainfo.xml \
    usr/share/man/man1/pennix.1.gz \
    usr/share/icons/hicolor/scalable/apps/pennix.svg \
    usr/share/icons/hicolor/16x16/apps/pennix.png \
    usr/share/icons/hicolor/48x48/apps/pennix.png \
    usr/share/icons/hicolor/256x256/apps/pennix.png
do
    grep -q " \./$file\$" <<<"$contents" || fail "package lacks /$file"
done
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/pennix$' <<<"$contents" || fail "/usr/bin/pennix is not an executable owned by root"
# Nothing outside /usr, and no build or test leftovers.
if grep -v ' \./usr/' <<<"$contents" | grep -qv ' \./$'; then fail "package installs outside /usr"; fi
if grep -qE 'tst_|bench|\.a$|\.h$' <<<"$contents"; then fail "package holds test, benchmark or build files"; fi

echo "--- dpkg-deb -f Package Version Depends"
dpkg-deb -f "$deb" Package Version Depends
[ "$(dpkg-deb -f "$deb" Package)" = pennix ] || fail "package is not named pennix"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "$deb" Maintainer | grep -qE '^[^<]+ <[^@> ]+@[^> ]+>$' || fail "Maintainer is not a name and an address"
depends=$(dpkg-deb -f "$deb" Depends)
packages=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    grep -qxF "$library" <<<"$packages" || fail "Depends lacks $library: $depends"
done
# The editing engine is built into the program, with Pennix's changes: the
# system's copy would be another engine.
if grep -q '^libqscintilla' <<<"$packages"; then fail "Depends names a QScintilla library: $depends"; fi

# The licence: Debian's machine-readable copyright file, GPL-3.0-or-later for
# every file, as the software-centre description says too.
dpkg-deb -x "$deb" "$out/root"
copyright=$out/root/usr/share/doc/pennix/copyright
head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in Debian's machine-readable format"
grep -qxF 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+ licence"
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$out/root/usr/share/metainfo/org.pennix.pennix.metainfo.xml" \
    || fail "the metainfo names no project licence"

# The program in the package is the one built, stripped of its debugging information.
file "$out/root/usr/bin/pennix" | grep -q 'ELF.*, stripped' || fail "/usr/bin/pennix is not a stripped program"
if readelf --dynamic "$out/root/usr/bin/pennix" | grep -qE 'RPATH|RUNPATH'; then
    fail "/usr/bin/pennix carries a library search path of its own"
fi
echo "package: passed"
