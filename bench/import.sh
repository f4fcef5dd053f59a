#!/usr/bin/env bash
# The importer on real editions: imports a CTS repository (the Greek texts
# of canonical-greekLit or First1KGreek, cloned or fetched by the user) on
# one core, reports wall-clock time and peak resident set, then checks every
# verse line of the import against its edition with tools/check-import-goto.
#
#   bench/import.sh REPOSITORY [OUT]      (OUT default /tmp/pelmar-import)
#
# Skips with a message when the repository is not there: no texts are
# shipped with pelmar.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
repo="${1:-}"
out="${2:-/tmp/pelmar-import}"
if [ -z "$repo" ] || [ ! -d "$repo" ]; then
  echo "bench/import.sh: no repository given or found (${repo:-none}); clone canonical-greekLit first" >&2
  exit 0
fi
build="$here/build/release"
cmake --preset release >/dev/null
cmake --build --preset release -j 6 --target tlgimport pelmar-query >/dev/null
rm -rf "$out"
# One core: the importer is single-threaded; taskset makes sure of it.
/usr/bin/time -v taskset -c 0 "$build/tools/tlgimport" cts "$repo" "$out" >"$out.report" 2>"$out.time" || {
  cat "$out.time" >&2
  exit 1
}
grep -E '^tlgimport:' "$out.report"
grep -E 'Elapsed|Maximum resident' "$out.time"
"$here/tools/check-import-goto" "$repo" "$out" --query "$build/src/query/pelmar-query" --show 20
