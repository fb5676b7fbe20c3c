#!/bin/sh
# `make install` and `make package` over a build folder with nothing built:
# each says to build first and fails, and runs neither tools/setup.sh nor a
# build (make -n shows every command the target would run).
#
#   make_install_check.sh SOURCE_DIR WORK
set -u
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/build"
failures=0
for target in install package; do
  out=$(make -s -C "$source_dir" "$target" BUILD_DIR="$work/build" PREFIX="$work/prefix" 2>&1) &&
    { echo "FAIL: make $target with nothing built succeeded: $out"; failures=$((failures + 1)); }
  case "$out" in
    *"nothing is built in $work/build: run \`make build\` first"*) ;;
    *) echo "FAIL: make $target did not say to build first: $out"; failures=$((failures + 1)) ;;
  esac
  plan=$(make -n -C "$source_dir" "$target" BUILD_DIR=build 2>&1)
  case "$plan" in
    *setup.sh* | *"cmake -S"* | *"cmake --build build -j"*)
      echo "FAIL: make $target would set up or build: $plan"; failures=$((failures + 1)) ;;
  esac
done
[ -e "$work/prefix" ] && { echo "FAIL: something was installed into $work/prefix"; failures=$((failures + 1)); }
rm -rf "$work"
[ "$failures" -eq 0 ] || exit 1
echo "make install and make package ask for a build first"
