#!/usr/bin/env bash
# The all-matches walk against ugrep and a plain read at several sizes of
# the corpus: the same 820 authors and 4778 works with shorter or longer
# works. Prints a markdown table and, fitted over the sizes, what each
# costs a work and a byte.
#
#   bench/scaling.sh
#
# Builds the Release configuration in its own directory and generates the
# corpora with `tlgsynth SEED DIR --full --lines N` on first use, outside the
# repository, keyed by the generator's sources as bench/run.sh keys its
# corpus (the full size's mean, 1060 lines, is run.sh's corpus itself).
# Every timing runs pinned to one core.
#
# Environment:
#   BENCH_BUILD_DIR    build directory (default: $CACHE/bench-build)
#   BENCH_SEED         seed of the synthetic corpora (default 1)
#   BENCH_SCALE_LINES  the mean lines of a work of each size (default
#                      "132 265 530 1060 1802": 1/8, 1/4, 1/2, 1 and 1.7
#                      times the full size)
#   BENCH_SCALE_RARE   the rare word of each size (default for seed 1:
#                      "PLASTAS PLASTAS PLASTES PLASTES PLASTES", which
#                      occur 6, 12, 3, 6 and 10 times)
#   BENCH_COMMON       the common word (default KAS)
#   BENCH_CPU          the core the timings run on (default: the last)
#   BENCH_PEER_REPS    timed runs of ugrep and of the plain read (default 5)
#   BENCH_ROUNDS       rounds over the sizes (default 5)
# where CACHE is ${XDG_CACHE_HOME:-$HOME/.cache}/pelmar.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelmar
build=${BENCH_BUILD_DIR:-$cache/bench-build}
seed=${BENCH_SEED:-1}
read -r -a sizes <<<"${BENCH_SCALE_LINES:-132 265 530 1060 1802}"
read -r -a rares <<<"${BENCH_SCALE_RARE:-PLASTAS PLASTAS PLASTES PLASTES PLASTES}"
common=${BENCH_COMMON:-KAS}
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
peer_reps=${BENCH_PEER_REPS:-5}
rounds=${BENCH_ROUNDS:-5}
((${#rares[@]} == ${#sizes[@]})) ||
  { echo "scaling.sh: BENCH_SCALE_RARE needs one word for each of the ${#sizes[@]} sizes" >&2; exit 2; }

need() { command -v "$1" >/dev/null || { echo "scaling.sh: $1 not found ($2)" >&2; exit 1; }; }
need cmake "install cmake"
need ugrep "apt-get install ugrep"
need taskset "util-linux"
pin() { taskset -c "$cpu" "$@"; }

# --- build ---------------------------------------------------------------
. "$root/bench/full_corpus.sh"
bench_build "$root" "$build" scaling.sh

. "$root/bench/peers.sh"

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The median wall time in ns of a warm-up and then peer_reps runs of a command.
timed_median() {
  local t0 t1 i times=()
  "$@" >/dev/null
  for ((i = 0; i < peer_reps; i++)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null
    t1=$EPOCHREALTIME
    times+=($(((${t1/./} - ${t0/./}) * 1000)))
  done
  printf '%s\n' "${times[@]}" | median
}
label() {  # the size of a corpus of N lines a work against the full size's 1060
  case $1 in
    132) echo "1/8" ;; 265) echo "1/4" ;; 530) echo "1/2" ;; 1060) echo "1" ;; 1802) echo "1.7" ;;
    *) awk -v n="$1" 'BEGIN {printf "%.2f", n / 1060}' ;;
  esac
}

samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
declare -A dir bytes
for lines in "${sizes[@]}"; do
  bench_scaled_corpus "$root" "$cache" "$synth" "$seed" "$lines"
  dir[$lines]=$corpus
  bytes[$lines]=$(find "$corpus" -maxdepth 1 -name 'TLG[0-9]*.TXT' -print0 | xargs -0 cat | wc -c)
done

# The sizes in turn, `rounds` times, so that a busy minute of the shared
# machine falls on every size alike; each case's figure is the least of
# its rounds' medians (other work on the machine only ever adds time).
for ((round = 1; round <= rounds; round++)); do
  for ((s = 0; s < ${#sizes[@]}; s++)); do
    lines=${sizes[s]}
    rare=${rares[s]}
    corpus=${dir[$lines]}
    mapfile -t texts < <(find "$corpus" -maxdepth 1 -name 'TLG[0-9]*.TXT' | sort)
    cat "$corpus"/* >/dev/null
    echo "== round $round, $(label "$lines") ($lines lines a work): $corpus, ${bytes[$lines]} bytes of text" >&2

    IFS=$'\t' read -r _ walk_rare _ _ _ found_rare < <(pin "$driver" "$corpus" walk "$rare" --reps 5)
    IFS=$'\t' read -r _ walk_common _ _ _ found_common < <(pin "$driver" "$corpus" walk "$common" --reps 3)
    works=$(sed 's/.*opened=\([0-9]*\).*/\1/' <<<"$found_rare")
    matches_rare=$(sed 's/.*matches=\([0-9]*\).*/\1/' <<<"$found_rare")
    matches_common=$(sed 's/.*matches=\([0-9]*\).*/\1/' <<<"$found_common")

    run_ugrep() { pin ugrep -J1 -a -U --no-filename -c -o "$(ugrep_re "$1")" "${texts[@]}" | awk '{s += $1} END {print s + 0}'; }
    if ((round == 1)); then
      for w in "$rare" "$common"; do
        count=$(run_ugrep "$w")
        want=$([[ $w == "$rare" ]] && echo "$matches_rare" || echo "$matches_common")
        [[ $count == "$want" ]] || echo "scaling.sh: ugrep counts $count of $w, the walk $want" >&2
      done
    fi
    ugrep_rare=$(timed_median run_ugrep "$rare")
    ugrep_common=$(timed_median run_ugrep "$common")
    read_ns=$(timed_median pin cat "${texts[@]}")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$s" "$lines" "${bytes[$lines]}" "$works" \
      "$rare" "$matches_rare" "$walk_rare" "$ugrep_rare" "$walk_common" "$ugrep_common" "$read_ns" >>"$samples"
  done
done

# --- the table -----------------------------------------------------------
echo
echo "Corpora: tlgsynth seed $seed --full --lines N ($key), 820 authors; one core (taskset -c $cpu);" \
     "the least over $rounds rounds of the medians of 5 (rare walk), 3 (common walk)" \
     "and $peer_reps (ugrep -J1, cat)."
echo
awk -F'\t' -v common="$common" '
  function label(lines) {
    if (lines == 132) return "1/8"; if (lines == 265) return "1/4"; if (lines == 530) return "1/2"
    if (lines == 1060) return "1"; if (lines == 1802) return "1.7"; return sprintf("%.2f", lines / 1060)
  }
  function ms(ns) { return sprintf(ns >= 1e8 ? "%.0f" : "%.1f", ns / 1e6) }
  function least(i, c,   k, m) {
    m = t_[i, c, 1]
    for (k = 2; k <= r[i]; k++) if (t_[i, c, k] < m) m = t_[i, c, k]
    return m
  }
  {
    i = $1 + 1; if (i > n) n = i; r[i]++
    for (c = 2; c <= 6; c++) v[i, c - 1] = $c
    for (c = 7; c <= NF; c++) t_[i, c, r[i]] = $c
  }
  END {
    for (i = 1; i <= n; i++) for (c = 7; c <= 11; c++) v[i, c] = least(i, c)
    print "| size | lines a work | text MB | works | rare word (matches) | walk rare ms | ugrep rare ms | walk " common " ms | ugrep " common " ms | plain read ms |"
    print "|---|---:|---:|---:|---|---:|---:|---:|---:|---:|"
    for (i = 1; i <= n; i++)
      printf "| %s | %s | %.1f | %s | %s (%s) | %s | %s | %s | %s | %s |\n", label(v[i, 1]), v[i, 1], v[i, 2] / 1e6,
             v[i, 3], v[i, 4], v[i, 5], ms(v[i, 7]), ms(v[i, 8]), ms(v[i, 9]), ms(v[i, 10]), ms(v[i, 11])
    # time = works * a + bytes * b, least squares over the sizes; every size
    # has the same works, so a is the intercept over the works.
    split("", a); split("", b)
    for (c = 7; c <= 11; c++) {
      sx = sy = sxx = sxy = 0
      for (i = 1; i <= n; i++) { x = v[i, 2]; y = v[i, c]; sx += x; sy += y; sxx += x * x; sxy += x * y }
      slope = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
      b[c] = slope; a[c] = (sy - slope * sx) / n / v[1, 3]
    }
    printf "| fit: a work, µs | | | | | %.2f | %.2f | %.2f | %.2f | %.2f |\n", a[7] / 1e3, a[8] / 1e3, a[9] / 1e3, a[10] / 1e3, a[11] / 1e3
    printf "| fit: a byte, ns | | | | | %.3f | %.3f | %.3f | %.3f | %.3f |\n", b[7], b[8], b[9], b[10], b[11]
  }' "$samples"
