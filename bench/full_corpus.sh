# Sourced by the benchmark scripts. bench_full_corpus ROOT CACHE TLGSYNTH SEED
# sets `key` (a hash of the generator's sources, so that a changed generator
# makes a new corpus) and `corpus` (CACHE/synth-full-s<SEED>-<key>), and
# generates the full-size synthetic corpus there the first time.
bench_full_corpus() {
  local root=$1 cache=$2 synth=$3 seed=$4
  key=$(cat "$root"/tools/tlgsynth_main.cpp "$root"/tools/tlgbuild/*.cpp "$root"/tools/tlgbuild/*.h |
        sha256sum | cut -c1-12)
  corpus=$cache/synth-full-s$seed-$key
  if [[ ! -f $corpus/.complete ]]; then
    echo "== generating the full-size corpus into $corpus (about 1.5 minutes)" >&2
    mkdir -p "$cache"
    rm -rf "$corpus.tmp"
    "$synth" "$seed" "$corpus.tmp" --full >&2
    touch "$corpus.tmp/.complete"
    rm -rf "$corpus"
    mv "$corpus.tmp" "$corpus"
  fi
}
