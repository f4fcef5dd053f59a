#!/usr/bin/env bash
# scripts/check-layering refuses host symbols in the rooms and in the
# platform's core, and lets them be in the platform's host folders, in
# comments and where a use is listed with its reason. Runs the script on a
# small tree of its own.
set -u
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$script" "$work/scripts/check-layering"
# The rooms of the small tree, in an order its files keep.
printf '%s\n' platform corpus search ui query > "$work/scripts/rooms"
put() { mkdir -p "$(dirname "$work/$1")"; cat > "$work/$1"; }

# Refused: each use below, two on a line where there are two; a listed use
# (query.cpp's FILE and _Exit) hides no other on its line.
put src/corpus/open.cpp <<'CODE'
void f() {
  FILE* f = std::fopen("x", "r");
  std::FILE *g = fdopen(3, "r");
  const char* home = std::getenv("HOME");
}
CODE
put src/ui/end.cpp <<'CODE'
void g() { exit(1); }
void h() { std::_Exit(2); }
void i() { std::abort(); }
void j() { std::thread([] {}).detach(); }
CODE
put src/platform/core/machine.cpp <<'CODE'
const char* v = getenv("PELMAR_VIDEO");
CODE
put src/query/query.cpp <<'CODE'
int Quit() { std::_Exit(70); }
const char* q = std::getenv("HOME");
std::FILE* r = std::fopen("x", "r");
CODE
# Let be.
put src/search/quiet.cpp <<'CODE'
// FILE: names in a comment, exit(0) and std::getenv("X") in a comment
/* fopen("x") in a block comment
 * getenv("Y") on its continuation line */
int k = 1;  // after the code: exit(1)
void l() { plat::exitProcess(0); }
const char* m = "Press any key to exit PELMAR";
CODE
put src/platform/core/lock.h <<'CODE'
std::thread::id owner_;
CODE
put src/platform/posix/process.cpp <<'CODE'
const char* v = std::getenv("PELMAR_VIDEO");
void end(int code) { std::_Exit(code); }
CODE
put src/platform/host.h <<'CODE'
std::FILE* standardOutput();
CODE

expected='src/corpus/open.cpp:2: FILE
src/corpus/open.cpp:2: fopen
src/corpus/open.cpp:3: FILE
src/corpus/open.cpp:3: fdopen
src/corpus/open.cpp:4: getenv
src/platform/core/machine.cpp:1: getenv
src/query/query.cpp:2: getenv
src/query/query.cpp:3: fopen
src/ui/end.cpp:1: exit
src/ui/end.cpp:2: _Exit
src/ui/end.cpp:3: abort
src/ui/end.cpp:4: thread'
output=$("$work/scripts/check-layering")
status=$?
actual=$(grep '^src/' <<< "$output" | sort -t: -k1,1 -k2,2n -s)
if [ "$status" -ne 1 ] || [ "$actual" != "$expected" ]; then
  echo "exit status $status (1 expected); refused:"; echo "$actual"; echo "expected:"; echo "$expected"
  exit 1
fi

# A tree without the refused files passes.
rm "$work/src/corpus/open.cpp" "$work/src/ui/end.cpp" "$work/src/platform/core/machine.cpp"
sed -i '/getenv\|fopen/d' "$work/src/query/query.cpp"
output=$("$work/scripts/check-layering") || { echo "a clean tree was refused:"; echo "$output"; exit 1; }
echo "check-layering refuses the host symbols outside the platform's host folders"
