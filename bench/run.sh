#!/usr/bin/env bash
# The benchmarks on the full-size synthetic corpus, with ripgrep, ugrep and
# GNU grep searching the same bytes; prints a table of medians.
#
#   bench/run.sh [--quick]
#
# Builds the Release configuration in its own directory, generates the
# corpus with tlgsynth on first use and keeps it outside the repository,
# keyed by the generator's sources and the seed. --quick takes fewer samples.
#
# Environment:
#   BENCH_BUILD_DIR  build directory (default: $CACHE/bench-build)
#   BENCH_SEED       seed of the synthetic corpus (default 1)
#   BENCH_RARE       a word that occurs in only a few works (default for
#                    seed 1: PLASTES)
#   BENCH_COMMON     a common word (default for seed 1: KAS), BENCH_COMMON2
#                    a second one for the works search (default ROS)
#   BENCH_REPS       samples of each case (default 11; start-up takes twice
#                    as many processes)
# where CACHE is ${XDG_CACHE_HOME:-$HOME/.cache}/pelmar.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelmar
build=${BENCH_BUILD_DIR:-$cache/bench-build}
seed=${BENCH_SEED:-1}
reps=${BENCH_REPS:-11}
if [[ ${1:-} == --quick ]]; then reps=3; fi
rare=${BENCH_RARE:-PLASTES}
common=${BENCH_COMMON:-KAS}
common2=${BENCH_COMMON2:-ROS}
peer_reps=$(( reps < 7 ? reps : 7 ))

need() { command -v "$1" >/dev/null || { echo "run.sh: $1 not found ($2)" >&2; exit 1; }; }
need cmake "install cmake"
need rg "apt-get install ripgrep"
need ugrep "apt-get install ugrep"
need grep "GNU grep"
[[ -x /usr/bin/time ]] || { echo "run.sh: /usr/bin/time not found (apt-get install time)" >&2; exit 1; }

# --- build ---------------------------------------------------------------
. "$root/bench/full_corpus.sh"
bench_build "$root" "$build" run.sh

# --- corpus --------------------------------------------------------------
bench_full_corpus "$root" "$cache" "$synth" "$seed"
mapfile -t texts < <(find "$corpus" -maxdepth 1 -name 'TLG[0-9]*.TXT' | sort)
text_bytes=$(cat "${texts[@]}" | wc -c)

# Everything the cases read into the page cache, then check that it is.
cat "$corpus"/* >/dev/null
cached=$(fincore -b -n -o RES,SIZE "$corpus"/* 2>/dev/null |
         awk '{r += $1; s += $2} END {if (s > 0) printf "%.1f", (r > s ? 100 : 100 * r / s); else print "?"}') || cached="?"
echo "== corpus: ${#texts[@]} text files, $text_bytes bytes of text; $cached% in the page cache" >&2

# --- helpers -------------------------------------------------------------
median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
max() { sort -n | tail -1; }

results=$(mktemp)
trap 'rm -f "$results" "$results".*' EXIT
# name \t median ns \t peak KB \t found
add() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$results"; }

engine() {  # label, driver arguments...
  local label=$1
  shift
  echo "== $label" >&2
  local line
  line=$("$driver" "$corpus" "$@" --reps "$reps")
  IFS=$'\t' read -r _ med _ _ rss found <<<"$line"
  add "$label" "$med" "$rss" "$found"
}

# --- the engine ----------------------------------------------------------
echo "== start-up, $((2 * reps + 1)) processes" >&2
: >"$results.st"
for ((i = 0; i < 2 * reps + 1; i++)); do "$driver" "$corpus" startup >>"$results.st"; done
add "start-up (Initialize)" "$(cut -f2 "$results.st" | median)" "$(cut -f5 "$results.st" | max)" ""

engine "word list: two letters KA" words KA
engine "word list: one letter, wildcards K.#OGOS" words 'K.#OGOS'
engine "word list: whole list .OGOS" whole .OGOS
engine "works: $common & $common2 (word counts)" works "$common & $common2"
engine "works: $rare & $common (word counts)" works "$rare & $common"
engine "go to a citation 9/10 into the longest work" goto
engine "walk, every work: rare word $rare" walk "$rare"
engine "walk, every work: common word $common" walk "$common"
engine "walk, the works listed: rare word $rare" walk-listed "$rare"

# --- the peers -----------------------------------------------------------
# Same word, same bytes (bench/peers.sh): byte mode, one thread, every
# match counted.
. "$root/bench/peers.sh"

peer() {  # label, word, command (prints the count)...
  local label=$1 word=$2
  shift 2
  echo "== $label" >&2
  local count times=() rsss=() t0 t1 i
  count=$("$@" "$word")  # warm-up
  for ((i = 0; i < peer_reps; i++)); do
    t0=$EPOCHREALTIME
    "$@" "$word" >/dev/null
    t1=$EPOCHREALTIME
    times+=($(( (${t1/./} - ${t0/./}) * 1000 )))
    rsss+=("$(cat "$results.rss")")
  done
  add "$label" "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${rsss[@]}" | max)" "matches=$count"
}
timed() { /usr/bin/time -f %M -o "$results.rss" "$@"; }
run_rg() { timed rg -j1 -a --no-unicode --no-filename --count-matches "$(rg_re "$1")" "${texts[@]}" | awk '{s += $1} END {print s + 0}'; }
run_ugrep() { timed ugrep -J1 -a -U --no-filename -c -o "$(ugrep_re "$1")" "${texts[@]}" | awk '{s += $1} END {print s + 0}'; }
run_grep() { timed env LC_ALL=C grep -a -E -o "$(grep_re "$1")" "${texts[@]}" | wc -l; }

for w in "$rare" "$common"; do
  peer "ripgrep $(rg --version | head -1 | cut -d' ' -f2): $w" "$w" run_rg
  peer "ugrep $(ugrep --version | head -1 | cut -d' ' -f2): $w" "$w" run_ugrep
  peer "GNU grep $(grep --version | head -1 | awk '{print $NF}'): $w" "$w" run_grep
done

# --- the table -----------------------------------------------------------
echo
echo "Corpus: tlgsynth seed $seed --full ($key), ${#texts[@]} text files, $text_bytes bytes of text;" \
     "$cached% of the corpus in the page cache; medians of $reps samples ($peer_reps for the peers)."
echo
awk -F'\t' -v bytes="$text_bytes" -v rare="$rare" -v common="$common" '
  function ms(ns) { return sprintf(ns >= 1e8 ? "%.0f" : ns >= 1e6 ? "%.2f" : "%.3f", ns / 1e6) }
  { name[NR] = $1; t[NR] = $2; rss[NR] = $3; found[NR] = $4 }
  $1 ~ /^walk, every work: rare/ { ours[rare] = $2 }
  $1 ~ /^walk, every work: common/ { ours[common] = $2 }
  END {
    print "| case | median ms | MB/s | peak RSS MB | found | ours / theirs |"
    print "|---|---:|---:|---:|---|---:|"
    for (i = 1; i <= NR; i++) {
      scan = name[i] ~ /^walk, every work|^ripgrep|^ugrep|^GNU grep/
      rate = scan ? sprintf("%.0f", bytes / (t[i] / 1e9) / 1e6) : ""
      ratio = ""
      if (name[i] ~ /^(ripgrep|ugrep|GNU grep)/) {
        w = name[i]; sub(/.*: /, "", w)
        if (w in ours) ratio = sprintf("%.2f", ours[w] / t[i])
      }
      printf "| %s | %s | %s | %.1f | %s | %s |\n", name[i], ms(t[i]), rate, rss[i] / 1024, found[i], ratio
    }
  }' "$results"
