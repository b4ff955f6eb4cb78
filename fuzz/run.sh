#!/usr/bin/env bash
# Builds the fuzzers with clang in a build folder of their own and runs each
# for a bounded time over its seed corpus (fuzz/corpus/NAME); new inputs go
# to the build folder, never into the repository. A crash stops with the
# input saved as BUILD/artifacts/NAME-crash-...: fix it and add the input to
# the seed corpus.
#   fuzz/run.sh BUILD_DIR SECONDS [NAME...]
set -euo pipefail

build=$1 seconds=$2
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(textcodec settings colortext html pictures recoveryfile)

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ \
        -DPENNIX_FUZZ=ON -DPENNIX_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target pennix_fuzzers -j "${JOBS:-8}" >/dev/null

mkdir -p "$build/artifacts"
for name in "${names[@]}"; do
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    log="$build/fuzz_$name.log"
    if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
        "$corpus" "$source_dir/fuzz/corpus/$name" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz_$name: FAILED (log: $log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no failure"
done
