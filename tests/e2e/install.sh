#!/usr/bin/env bash
# Pennix installed as a user gets it: `cmake --install` into a temporary
# prefix gives the program, the first-run text, the menu entry, the icons,
# the software-centre description and the manual page, each valid. The
# installation is then moved (the first-run text is found from the program's
# own folder) and started from a folder without pennix.txt, with a fresh
# configuration: the first-run text appears and no error box does.
set -euo pipefail

source_dir=$(realpath "$2")
build_dir=$(realpath "$3")

source "$(dirname "$0")/lib.sh"

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

expected=(
    bin/pennix
    share/pennix/pennix.txt
    share/applications/pennix.desktop
    share/metainfo/org.pennix.pennix.metainfo.xml
    share/man/man1/pennix.1.gz
    share/icons/hicolor/scalable/apps/pennix.svg
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/pennix.png"); done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done
[ -x "$prefix/bin/pennix" ] || fail "bin/pennix is not executable"
cmp -s "$source_dir/pennix.txt" "$prefix/share/pennix/pennix.txt" || fail "installed first-run text differs"

# Each icon is the size its folder says.
for size in "${sizes[@]}"; do
    actual=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/pennix.png")
    [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $actual"
done

# The menu entry: valid, opening one file, for the web files Pennix edits.
desktop=$prefix/share/applications/pennix.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry invalid: $report"
grep -qx 'Exec=pennix %f' "$desktop" || fail "desktop entry does not start pennix with one file"
grep -qx 'Icon=pennix' "$desktop" || fail "desktop entry does not name the icon"
for type in text/html text/css text/javascript application/xhtml+xml; do
    grep -q "^MimeType=.*$type;" "$desktop" || fail "desktop entry lacks $type"
done

report=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.pennix.pennix.metainfo.xml" 2>&1) \
    || fail "metainfo invalid: $report"

zcat "$prefix/share/man/man1/pennix.1.gz" | grep -q '^\.TH PENNIX 1 ' || fail "manual page is not pennix(1)"

# Moved elsewhere, started from an empty folder with a fresh configuration.
mv "$prefix" "$work/moved"
binary=$work/moved/bin/pennix
[ ! -e "$work/site/pennix.txt" ] || fail "the start folder holds a pennix.txt"
start_pennix

main=$(wait_for_window "$start_page") || {
    wait_for_window '^Pennix$' >/dev/null && fail "an error box came up at the first start"
    fail "main window did not appear"
}
focus_window "$main"
if xdotool search --onlyvisible --name '^Pennix$' >/dev/null 2>&1; then
    fail "an error box came up at the first start"
fi
shown=$(editor_text | head -n 1)
[ "$shown" = "Welcome to Pennix 1.0" ] || fail "first-run text not shown (saw: $shown)"
grep -q '^New=No' "$XDG_CONFIG_HOME/pennix/pennix.ini" || fail "New=No missing from the settings file"

stop_pennix
echo "e2e install: passed"
