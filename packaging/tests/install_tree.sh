#!/bin/sh
# Installs the build into a fresh staging folder, as `make install
# DESTDIR=STAGE PREFIX=PREFIX` does:
#
#   install_tree.sh CMAKE BUILD_DIR STAGE PREFIX
set -eu
cmake=$1
build_dir=$2
stage=$3
prefix=$4
rm -rf "$stage"
mkdir -p "$stage"
DESTDIR=$stage "$cmake" --install "$build_dir" --prefix "$prefix" >"$stage.log" 2>&1 ||
  { cat "$stage.log"; exit 1; }
echo "installed $(wc -l <"$stage$prefix/share/folivane/installed-files.txt") files into $stage$prefix"
