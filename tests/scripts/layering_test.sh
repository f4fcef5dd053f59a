#!/usr/bin/env bash
# scripts/check-layering on small trees of the house's rooms: a sound tree
# passes; an include from a lower room into a higher one, one hidden in
# __has_include, a room missing from scripts/rooms and a host header outside
# the platform each fail and name the file.
set -u
check=$1
rooms=$2
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree NAME FILE TEXT...: a tree with the real room order and one file.
tree() {
  local dir=$work/$1
  mkdir -p "$dir/scripts" "$dir/src/platform" "$dir/src/base" "$dir/src/corpus" "$dir/src/ui"
  cp "$rooms" "$dir/scripts/rooms"
  printf '#include "platform/graphics.h"\n' >"$dir/src/base/services.cpp"
  printf '#include "base/services.h"\n#include "corpus/init.h"\n' >"$dir/src/ui/notice.cpp"
  if [ $# -ge 3 ]; then
    mkdir -p "$(dirname "$dir/$2")"
    printf '%s\n' "$3" >"$dir/$2"
  fi
  echo "$dir"
}

# expect WHAT CODE PATTERN DIR
expect() {
  local out code
  out=$("$check" "$4" 2>&1)
  code=$?
  if [ "$code" -ne "$2" ] || ! grep -q -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $code, output:"
    echo "$out"
    failed=1
  else
    echo "ok $1"
  fi
}

expect "sound tree" 0 "layering: ok" "$(tree sound)"
expect "corpus includes ui" 1 "src/corpus/init.cpp:2: room corpus includes room ui" \
  "$(tree up src/corpus/init.cpp $'#include "base/tlgmem.h"\n#include "ui/notice.h"')"
expect "base includes the program" 1 "src/base/pelmar.cpp:1: room base includes room shell" \
  "$(tree app src/base/pelmar.cpp '#include "shell/pelmar.h"')"
expect "__has_include runs back up" 1 "room corpus includes room commands" \
  "$(tree has src/corpus/x.cpp '#if __has_include("commands/callback.h")')"
expect "room not in the order" 1 "src/attic is not in scripts/rooms" \
  "$(tree attic src/attic/x.cpp '#include "base/tlgmem.h"')"
expect "host header outside the platform" 1 "src/ui/x.cpp:1" \
  "$(tree host src/ui/x.cpp '#include <unistd.h>')"
exit $failed
