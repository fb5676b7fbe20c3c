#!/bin/sh
# Uninstalls the staged tree as `make uninstall DESTDIR=STAGE PREFIX=PREFIX`
# does and checks that nothing of it is left:
#
#   uninstall_check.sh CMAKE UNINSTALL_SCRIPT STAGE PREFIX
set -u
cmake=$1
script=$2
stage=$3
prefix=$4
[ -f "$stage$prefix/share/folivane/installed-files.txt" ] || { echo "FAIL: nothing is installed in $stage"; exit 1; }
DESTDIR=$stage "$cmake" -DPREFIX="$prefix" -P "$script" >"$stage.uninstall.log" 2>&1 ||
  { cat "$stage.uninstall.log"; exit 1; }
left=$(find "$stage" -mindepth 1 ! -type d)
folders=$(find "$stage$prefix" -mindepth 1 -type d)
rm -rf "$stage" "$stage.log" "$stage.uninstall.log"
if [ -n "$left$folders" ]; then
  echo "FAIL: left after uninstalling:"
  printf '%s\n' "$left" "$folders"
  exit 1
fi
echo "uninstalled: nothing is left below $stage$prefix"
