#!/bin/sh
# Runs the window probe under xvfb-run, types keys into its window with
# xdotool, and checks the key words it read, its exit code and its tone:
# SDL's disk audio driver writes what the speaker played to a file, which
# must hold the square wave's samples (+-4000).
probe="$1"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/inner.sh" <<'INNER'
probe="$1"; work="$2"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" PELMAR_VIDEO=sdl "$probe" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^platform_window_probe$' | head -n 1)
if [ -z "$window" ]; then echo "no window appeared"; kill "$pid"; exit 1; fi
xdotool windowfocus --sync "$window" 2>/dev/null
# a, ) (shifted), F1, Alt-X, Ctrl-N
xdotool key --delay 100 a parenright F1 alt+x ctrl+n
wait "$pid"
echo "exit $?" >> "$work/out.txt"
INNER
timeout 90 xvfb-run -a sh "$work/inner.sh" "$probe" "$work"
expected='key 0x1E61 shift 0x00
key 0x0B29 shift 0x02
key 0x3B00 shift 0x00
key 0x2D00 shift 0x08
key 0x310E shift 0x04
exit 0'
actual=$(cat "$work/out.txt" 2>/dev/null)
if [ "$actual" != "$expected" ]; then
  echo "expected:"; echo "$expected"; echo "got:"; echo "$actual"; cat "$work/err.txt" 2>/dev/null
  exit 1
fi
if ! od -An -v -tx2 "$work/audio.raw" 2>/dev/null | grep -q 0fa0; then
  echo "the tone was not played"; cat "$work/err.txt" 2>/dev/null
  exit 1
fi
echo "window probe sounded its tone, got its keys and quit with 0"
