#!/bin/sh
# The window backend shows the screen the headless backend shows.
#
# pelmar starts in interface-test mode (/I: no configuration, no corpus)
# twice with the same keys: once in a window under a virtual X server, the
# keys typed into it by xdotool, and once headless, the keys from a key
# script. The keys type a pattern on the Greek keyboard, drop menus and
# take them down, show and close the Context entry, and quit; the last
# screen of each run (PELMAR_SCREENSHOT) must be the same pixel for pixel.
# Both pictures come from the same writer, so equal screens give equal
# files. On a difference both are kept in window-screen-failure/ under the
# current directory.
pelmar="$1"
if [ -z "$pelmar" ] || [ ! -x "$pelmar" ]; then echo "usage: window_screen.sh PELMAR"; exit 2; fi
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/window" "$work/headless"

# The keys, as xdotool names them and as key-script items, line by line.
cat > "$work/keys.txt" <<'KEYS'
l	"l"
o	"o"
g	"g"
o	"o"
j	"j"
space	Space
a	"a"
parenright	")"
slash	"/"
alt+f	Alt-F
Down	Down
Down	Down
alt+t	Alt-T
Escape	Esc
alt+h	Alt-H
Down	Down
Escape	Esc
alt+n	Alt-N
BackSpace	Backspace
3	"3"
Return	Enter
alt+a	Alt-A
alt+q	Alt-Q
y	"y"
KEYS
cut -f2 "$work/keys.txt" > "$work/keys.script"
xkeys=$(cut -f1 "$work/keys.txt" | tr '\n' ' ')

# Headless: the keys from the script.
(cd "$work/headless" &&
  PELMAR_VIDEO=headless PELMAR_KEYS="$work/keys.script" PELMAR_SCREENSHOT="$work/headless.png" \
    timeout 60 "$pelmar" /I > out.txt 2> err.txt)
headless_exit=$?

# In a window: the same keys typed by xdotool once the window is there.
cat > "$work/inner.sh" <<'INNER'
pelmar="$1"; work="$2"; shift 2
cd "$work/window" || exit 1
PELMAR_VIDEO=sdl PELMAR_SCREENSHOT="$work/window.png" "$pelmar" /I > out.txt 2> err.txt &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^pelmar$' | head -n 1)
if [ -z "$window" ]; then echo "no window appeared"; kill "$pid"; exit 1; fi
xdotool windowfocus --sync "$window" 2>/dev/null
# shellcheck disable=SC2086
xdotool key --delay 60 "$@"
wait "$pid"
INNER
# shellcheck disable=SC2086
timeout 90 xvfb-run -a sh "$work/inner.sh" "$pelmar" "$work" $xkeys
window_exit=$?

fail() {
  echo "$1"
  keep="$PWD/window-screen-failure"
  mkdir -p "$keep"
  for f in headless.png window.png; do [ -f "$work/$f" ] && cp "$work/$f" "$keep/"; done
  for run in headless window; do
    for f in out.txt err.txt; do [ -s "$work/$run/$f" ] && { echo "$run $f:"; cat "$work/$run/$f"; }; done
  done
  echo "pictures (where written) in $keep"
  exit 1
}

[ "$headless_exit" -eq 0 ] || fail "headless run ended with $headless_exit"
[ "$window_exit" -eq 0 ] || fail "window run ended with $window_exit"
[ -s "$work/headless.png" ] || fail "the headless run wrote no screenshot"
[ -s "$work/window.png" ] || fail "the window run wrote no screenshot"
grep -q "running headless" "$work/window/err.txt" && fail "the window run opened no window"
cmp -s "$work/headless.png" "$work/window.png" || fail "the window's last screen differs from the headless one"
echo "the window showed the headless screen"
