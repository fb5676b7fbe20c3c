#!/bin/sh
# Installs the build into a copy of Debian's /usr/local skeleton (empty bin,
# etc, games, include, lib, sbin, share, share/man, src and the link
# man -> share/man), as `make install DESTDIR=STAGE` does, twice over; checks
# that the MIME database of the prefix knows FDF and XFDF (by name and by
# content), then uninstalls and checks that the skeleton is left exactly as
# it was and nothing else:
#
#   prefix_check.sh CMAKE BUILD_DIR UNINSTALL_SCRIPT STAGE
set -u
cmake=$1
build_dir=$2
script=$3
stage=$4
prefix=/usr/local
root=$stage$prefix

failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

rm -rf "$stage"
mkdir -p "$root" || exit 1
for folder in bin etc games include lib sbin share share/man src; do mkdir -p "$root/$folder"; done
ln -s share/man "$root/man"
skeleton() { (cd "$stage" && find . -mindepth 1 -printf '%y %p %l\n' | sort); }
skeleton >"$stage.before"

for round in 1 2; do
  DESTDIR=$stage "$cmake" --install "$build_dir" --prefix "$prefix" >"$stage.log" 2>&1 ||
    { cat "$stage.log"; exit 1; }
done
grep -qx 'lib/folivane/' "$root/share/folivane/installed-files.txt" ||
  fail "the list of installed files does not name lib/folivane as made by the install"
grep -qx 'bin/' "$root/share/folivane/installed-files.txt" &&
  fail "the list of installed files names bin, which was there before, as made by the install"

# FDF and XFDF are known types of a desktop that reads this prefix only.
work=$stage.files
mkdir -p "$work/home"
printf '%%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%%%EOF\n' >"$work/form.fdf"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<xfdf xmlns="http://ns.adobe.com/xfdf/" xml:space="preserve"><fields/></xfdf>\n' >"$work/form.xfdf"
cp "$work/form.fdf" "$work/fdf-without-extension"
cp "$work/form.xfdf" "$work/xfdf-without-extension"
for case in form.fdf:application/vnd.fdf form.xfdf:application/vnd.adobe.xfdf \
            fdf-without-extension:application/vnd.fdf xfdf-without-extension:application/vnd.adobe.xfdf; do
  file=${case%%:*}
  want=${case#*:}
  got=$(env HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$root/share:/usr/share" \
        XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/$file" 2>&1)
  [ "$got" = "$want" ] || fail "xdg-mime calls $file $got, not $want"
done

DESTDIR=$stage "$cmake" -DPREFIX="$prefix" -P "$script" >"$stage.uninstall.log" 2>&1 ||
  { cat "$stage.uninstall.log"; exit 1; }
rm -rf "$work"
skeleton >"$stage.after"
if ! cmp -s "$stage.before" "$stage.after"; then
  fail "the prefix is not as it was before the install:"
  diff "$stage.before" "$stage.after"
fi
[ "$(readlink "$root/man")" = share/man ] && [ -d "$root/man/" ] || fail "the link man -> share/man is broken"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed (logs: $stage.log, $stage.uninstall.log)"; exit 1; }
rm -rf "$stage" "$stage.before" "$stage.after" "$stage.log" "$stage.uninstall.log"
echo "the skeleton of $prefix is as it was, and FDF and XFDF were known while installed"
