#!/usr/bin/env bash
# `make run` builds the program and what it loads, and no test or benchmark:
# the targets its recipe builds, and everything those depend on in a freshly
# configured tree, hold the program and the preview module only.
# Arguments: the source folder.
set -euo pipefail

source_dir=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source_dir" -B "$out/build" -G "Unix Makefiles" >"$out/configure.log" 2>&1 \
    || { cat "$out/configure.log" >&2; fail "configuring failed"; }

# The recipe of `make run` as it stands, printed without running it.
recipe=$(make -s -n -C "$source_dir" run BUILD_DIR="$out/build" JOBS=1)
builds=$(grep -E '^cmake --build ' <<<"$recipe") || fail "make run builds nothing: $recipe"
if grep -vqE -- '--target ' <<<"$builds"; then fail "make run builds every target: $builds"; fi
# The names after --target, up to the next option.
targets=$(sed -E 's/.*--target +//; s/ +-.*//' <<<"$builds" | tr ' ' '\n' | grep .)

# Each target's rule and the rules it depends on, as the generated makefiles
# chain them (links and add_dependencies alike).
rules=$(grep -E '^[^ #]*\.dir/all: ' "$out/build/CMakeFiles/Makefile2" | sed 's/:.*//' | sort -u)
for target in $targets; do
    grep -qE "(^|/)$target\.dir/all\$" <<<"$rules" || fail "make run builds $target, which is no target"
done
closure=$(grep -E "(^|/)($(tr '\n' '|' <<<"$targets" | sed 's/|$//'))\.dir/all\$" <<<"$rules")
while :; do
    more=$(for rule in $closure; do
               grep -E "^$rule: " "$out/build/CMakeFiles/Makefile2" | cut -d' ' -f2-
           done | tr ' ' '\n' | grep . | sort -u)
    grown=$(printf '%s\n%s\n' "$closure" "$more" | sort -u)
    [ "$grown" = "$closure" ] && break
    closure=$grown
done

names=$(sed -E 's|.*/([^/]+)\.dir/all$|\1|' <<<"$closure")
grep -qx pennix <<<"$names" || fail "make run does not build the program"
grep -qx pennix_preview_module <<<"$names" || fail "make run does not build the preview module"
strays=$(grep -E '^(tst_|pennix_bench|pennix_testsupport|pennix_windowfixture)' <<<"$names" || true)
[ -z "$strays" ] || fail "make run builds tests or benchmarks: $(tr '\n' ' ' <<<"$strays")"
echo "runbuild: passed ($(wc -l <<<"$names") targets)"
