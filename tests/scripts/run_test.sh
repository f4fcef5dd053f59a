#!/usr/bin/env bash
# scripts/run without a display: without a key script, and with
# PELMAR_VIDEO=sdl, it says so in one line on standard error and ends with
# a code that is not 0. PATH holds nothing, so a script that went on to
# build would fail at its first program instead of building.
set -u
run=$1
bash=$(command -v bash)
failed=0

check() {
  local what=$1
  shift
  local out err code
  out=$(mktemp) err=$(mktemp)
  env -i PATH=/nonexistent "$@" "$bash" "$run" >"$out" 2>"$err"
  code=$?
  local lines
  lines=$(wc -l <"$err")
  if [[ $code -eq 0 || -s $out || $lines -ne 1 ]] || ! grep -q 'PELMAR_KEYS=FILE' "$err"; then
    echo "FAIL $what: exit $code, stdout $(wc -c <"$out") bytes, stderr:"
    cat "$err"
    failed=1
  else
    echo "ok $what: $(cat "$err")"
  fi
  rm -f "$out" "$err"
}

# A headless run with a key script gets past the check (and then stops at
# the first program it cannot find).
passes() {
  local err
  err=$(env -i PATH=/nonexistent PELMAR_VIDEO=headless PELMAR_KEYS=/dev/null "$bash" "$run" 2>&1 >/dev/null)
  if grep -q 'no display' <<<"$err"; then
    echo "FAIL headless with a key script was refused: $err"
    failed=1
  else
    echo "ok headless with a key script passes"
  fi
}

passes
check "no display, no key script"
check "no display, headless, no key script" PELMAR_VIDEO=headless
check "no display, PELMAR_VIDEO=sdl" PELMAR_VIDEO=sdl PELMAR_KEYS=/dev/null
exit $failed
