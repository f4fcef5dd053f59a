#!/usr/bin/env bash
# What pelmar-web adds to the engine: each question asked of the engine in
# process and of the server over HTTP, on the full-size synthetic corpus
# (the one bench/run.sh makes and keeps); then the server's peak resident
# set and the size of the page.
#
#   bench/web.sh [--quick]
#
# Environment: BENCH_BUILD_DIR, BENCH_SEED, BENCH_RARE, BENCH_COMMON and
# BENCH_REPS as for bench/run.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelmar
build=${BENCH_BUILD_DIR:-$cache/bench-build}
seed=${BENCH_SEED:-1}
reps=${BENCH_REPS:-11}
if [[ ${1:-} == --quick ]]; then reps=3; fi
rare=${BENCH_RARE:-PLASTES}
common=${BENCH_COMMON:-KAS}

echo "== building Release in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELMAR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tlgsynth pelmar-web web_bench >/dev/null

. "$root/bench/full_corpus.sh"
bench_full_corpus "$root" "$cache" "$build/tools/tlgsynth" "$seed"
cat "$corpus"/* >/dev/null

echo "Corpus: tlgsynth seed $seed --full ($key); medians of $reps samples."
echo
echo "| question | engine ms | server ms | added ms |"
echo "|---|---:|---:|---:|"
"$build/bench/web_bench" "$build/src/web/pelmar-web" "$corpus" "$rare" "$common" --reps "$reps" |
  awk -F'\t' 'NF == 4 { printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4; next } { extra = extra "\n" $1 ": " $2 }
              END { print extra }'
