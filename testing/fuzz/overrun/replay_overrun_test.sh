#!/bin/sh
# The replay driver passes an input its target reads within, and fails, naming
# it, at an input its target reads past.
#
#   replay_overrun_test.sh REPLAY FOLDER
#
# The driver writes each input's path on a line of its own before it feeds
# it; the input that faulted is the last such line. A sanitizer's report
# after it names source files, which may lie in FOLDER too, so only lines
# that are wholly one of the inputs count.
replay=$1
folder=$2
"$replay" "$folder/fine" || { echo "replay of an input read within its bytes failed"; exit 1; }
out=$("$replay" "$folder/fine" "$folder/over" 2>&1) && {
  echo "replay passed an input read past its end"; exit 1; }
last=$(printf '%s\n' "$out" | grep -x -F -e "$folder/fine" -e "$folder/over" | tail -n 1)
[ "$last" = "$folder/over" ] || { echo "replay did not name the input: $out"; exit 1; }
echo "overrun reported at $last"
