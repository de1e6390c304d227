#!/usr/bin/env bash
# Builds resources/wordDictionary.txt from Debian's SCOWL word lists (package
# "scowl"): the English, American and British word lists up to size 70, so both
# spellings of a word are valid. Proper nouns, abbreviations and contractions
# live in other SCOWL files and are not read; words with capitals, apostrophes,
# accents or other non-letters are dropped, and so are single letters (the board
# never checks a one-letter word). Output: upper case A-Z, one word per
# line, LF endings, sorted bytewise, unique. Same input, same file. SCOWL's
# copyright and permission notices are copied beside it, as its licence asks.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
scowl=${SCOWL_DIR:-/usr/share/dict/scowl}
max_size=${WORD_LIST_MAX_SIZE:-70}
out=${1:-"$top/resources/wordDictionary.txt"}
notice=${SCOWL_COPYRIGHT:-/usr/share/doc/scowl/copyright}

[ -d "$scowl" ] || { echo "make_word_list: $scowl is missing (apt-get install scowl)" >&2; exit 1; }
[ -f "$notice" ] || { echo "make_word_list: $notice is missing (apt-get install scowl)" >&2; exit 1; }

inputs=()
for variety in english american british; do
  for size in 10 20 35 40 50 55 60 70 80 95; do
    [ "$size" -le "$max_size" ] || continue
    f="$scowl/$variety-words.$size"
    [ -f "$f" ] && inputs+=("$f")
  done
done
[ ${#inputs[@]} -gt 0 ] || { echo "make_word_list: no SCOWL word files in $scowl" >&2; exit 1; }

export LC_ALL=C
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
cat "${inputs[@]}" | tr -d '\r' | grep -x '[a-z][a-z][a-z]*' | tr 'a-z' 'A-Z' | sort -u >"$tmp"
# The game reads the list as it lies, without checking its order at every start: check here
# that it is one word of capitals a line, sorted and unique.
sort -c -u "$tmp" || { echo "make_word_list: the list is not sorted and unique" >&2; exit 1; }
if grep -qvx '[A-Z][A-Z]*' "$tmp"; then echo "make_word_list: a line that is not a word" >&2; exit 1; fi
mkdir -p "$(dirname "$out")"
mv "$tmp" "$out"
chmod 644 "$out"
trap - EXIT
cp "$notice" "$(dirname "$out")/wordDictionary-COPYRIGHT.txt"
chmod 644 "$(dirname "$out")/wordDictionary-COPYRIGHT.txt"
echo "make_word_list: $(wc -l <"$out") words, $(wc -c <"$out") bytes -> $out"
