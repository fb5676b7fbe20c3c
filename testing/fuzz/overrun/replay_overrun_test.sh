#!/bin/sh
# The replay driver passes an input its target reads within, and fails, naming
# it, at an input its target reads past.
replay=$1
folder=$2
"$replay" "$folder/fine" || { echo "replay of an input read within its bytes failed"; exit 1; }
out=$("$replay" "$folder/fine" "$folder/over" 2>&1) && {
  echo "replay passed an input read past its end"; exit 1; }
last=$(printf '%s\n' "$out" | grep -v '^$' | grep "$folder/" | tail -n 1)
[ "$last" = "$folder/over" ] || { echo "replay did not name the input: $out"; exit 1; }
echo "overrun reported at $last"
