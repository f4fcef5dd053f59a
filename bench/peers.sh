# Sourced by the benchmark scripts: the peers' regular expressions for a word
# of letters, the same search as the engine's whole-word, diacritic-blind
# one. A letter of the word may be followed by any diacritic marks; the word
# must start after a byte that is neither a letter, digit, apostrophe nor
# mark (or after a capital mark and marks) and end before one.
marks='[()/\\=|+]'
notword="[^A-Za-z0-9'()/\\\\=|+]"
body() { local w=$1 out="" i; for ((i = 0; i < ${#w}; i++)); do out+=${w:i:1}; ((i + 1 < ${#w})) && out+="$marks*"; done; printf '%s' "$out"; }
lead="(?:$notword|\\*$marks+)"
rg_re() { printf '%s' "$lead$(body "$1")(?:$marks+\\B|\\b)"; }
ugrep_re() { printf '%s' "$lead$(body "$1")$marks*(?=$notword)"; }
grep_re() { printf '%s' "($notword|\\*$marks+)$(body "$1")($marks+\\B|\\b)"; }
