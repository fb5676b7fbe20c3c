#!/bin/sh
# Stands in for the replay driver of a sanitized build: names each input as
# the driver does, and at the input "over" prints the AddressSanitizer report
# captured from such a build (sanitizer_report.txt, with the folder of the
# inputs and of the target's sources put back) and aborts.
here=$(dirname "$0")
for input in "$@"; do
  printf '%s\n' "$input" >&2
  case "$input" in
    */over)
      sed -e "s|@FOLDER@|$(dirname "$input")|g" -e "s|@REPLAY@|$0|g" "$here/sanitizer_report.txt" >&2
      exit 1 ;;
  esac
done
printf '%s inputs replayed\n' "$#" >&2
exit 0
