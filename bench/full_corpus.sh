# Sourced by the benchmark scripts. bench_full_corpus ROOT CACHE TLGSYNTH SEED
# sets `key` (a hash of the generator's sources, so that a changed generator
# makes a new corpus) and `corpus` (CACHE/synth-full-s<SEED>-<key>), and
# generates the full-size synthetic corpus there the first time.
bench_full_corpus() {
  local root=$1 cache=$2 synth=$3 seed=$4
  key=$(cat "$root"/tools/tlgsynth_main.cpp "$root"/tools/tlgbuild/*.cpp "$root"/tools/tlgbuild/*.h |
        sha256sum | cut -c1-12)
  corpus=$cache/synth-full-s$seed-$key
  bench_make_corpus "$synth" "$seed" "$corpus" "the full-size corpus (about 1.5 minutes)" --full
}

# bench_scaled_corpus ROOT CACHE TLGSYNTH SEED LINES: the same, for the
# corpus of the full size's works and authors with a mean of LINES lines a
# work (`tlgsynth SEED DIR --full --lines LINES`), in
# CACHE/scale-s<SEED>-l<LINES>-<key>; the full size's own mean (1060) is the
# full-size corpus itself.
bench_scaled_corpus() {
  local root=$1 cache=$2 synth=$3 seed=$4 lines=$5
  if [[ $lines == 1060 ]]; then
    bench_full_corpus "$root" "$cache" "$synth" "$seed"
    return
  fi
  key=$(cat "$root"/tools/tlgsynth_main.cpp "$root"/tools/tlgbuild/*.cpp "$root"/tools/tlgbuild/*.h |
        sha256sum | cut -c1-12)
  corpus=$cache/scale-s$seed-l$lines-$key
  bench_make_corpus "$synth" "$seed" "$corpus" "the corpus of $lines lines a work" --full --lines "$lines"
}

# bench_make_corpus TLGSYNTH SEED DIR WHAT OPTIONS...: runs tlgsynth into
# DIR.tmp and moves it into place when it is complete, unless DIR is there.
bench_make_corpus() {
  local synth=$1 seed=$2 dir=$3 what=$4
  shift 4
  if [[ ! -f $dir/.complete ]]; then
    echo "== generating $what into $dir" >&2
    mkdir -p "$(dirname "$dir")"
    rm -rf "$dir.tmp"
    "$synth" "$seed" "$dir.tmp" "$@" >&2
    touch "$dir.tmp/.complete"
    rm -rf "$dir"
    mv "$dir.tmp" "$dir"
  fi
}

# bench_build ROOT BUILD SCRIPT: builds the Release configuration of tlgsynth
# and corpus_bench in BUILD and sets `synth` and `driver` to them; SCRIPT
# names the caller in its messages.
bench_build() {
  local root=$1 build=$2 script=$3
  echo "== building Release in $build" >&2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELMAR_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target tlgsynth corpus_bench >/dev/null ||
    { echo "$script: the build failed; corpus_bench needs Google Benchmark (libbenchmark-dev)" >&2; exit 1; }
  synth=$build/tools/tlgsynth
  driver=$build/bench/corpus_bench
  [[ -x $driver ]] || { echo "$script: corpus_bench not built (is Google Benchmark installed?)" >&2; exit 1; }
}
