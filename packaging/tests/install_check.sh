#!/bin/sh
# Checks an installed tree as a user gets it:
#
#   install_check.sh SOURCE_DIR BUILD_DIR TREE VERSION
#
# TREE is the installation's prefix as it sits on disk ($DESTDIR<prefix>).
# Every ELF file's run path is relative and every library it needs resolves
# outside the source and build folders; the installed programs run from the
# tree alone (--version, --help, a conversion through the creator, the
# printer and the component folder, a page drawn by the viewer probe); the
# desktop entry and the AppStream file validate; every manual page renders
# without warnings and folivane(1) names every switch `folivane --help`
# lists; the icons have the sizes their folders say.
set -u
source_dir=$1
build_dir=$2
tree=$3
version=$4

failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

[ -d "$tree" ] || { echo "FAIL: $tree is missing (the install_tree step did not run)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/install-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# The programs get nothing from the build: no library path, no override of
# the program or component folders, no spooler path; a PATH without the
# build's programs.
unset LD_LIBRARY_PATH FOLIVANE_PROGRAM_DIR FOLIVANE_COMPONENT_DIR FOLIVANE_SPOOLIX_SPOOL SPOOLIX_SPOOL
PATH=/usr/local/bin:/usr/bin:/bin
export PATH

# The layout.
for path in bin/folivane bin/folivane-thumbnailer bin/spoolix-spool bin/docforge-convert bin/pdfprobe bin/pdfprobe-viewer \
  sbin/folivane-printer-setup \
  lib/folivane/libengine.so lib/folivane/libspoolix_ui.so lib/folivane/libspoolix_drv.so \
  lib/folivane/libquillon_ocr.so lib/folivane/libnode.so.108 \
  lib/folivane/Component/Docweaver/libdocforge.so \
  lib/folivane/Component/TextRecognizer/Engine/libFREngine.so \
  share/folivane/cups/spoolix share/folivane/cups/spoolix.ppd share/folivane/samples/welcome.pdf \
  share/folivane/installed-files.txt \
  share/applications/folivane.desktop share/metainfo/org.folivane.folivane.metainfo.xml \
  share/icons/hicolor/scalable/apps/folivane.svg \
  share/man/man1/folivane.1.gz share/man/man1/folivane-thumbnailer.1.gz share/man/man1/spoolix-spool.1.gz share/man/man1/docforge-convert.1.gz \
  share/man/man1/pdfprobe.1.gz share/man/man1/pdfprobe-viewer.1.gz share/man/man8/folivane-printer-setup.8.gz \
  share/mime/packages/folivane.xml share/doc/folivane/copyright share/doc/folivane/changelog.Debian.gz; do
  [ -e "$tree/$path" ] || fail "$path is not installed"
done
for program in bin/folivane bin/folivane-thumbnailer bin/spoolix-spool bin/docforge-convert bin/pdfprobe sbin/folivane-printer-setup; do
  [ -x "$tree/$program" ] || fail "$program is not executable"
done

# Run paths and libraries.
is_elf() { [ "$(head -c 4 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = "177ELF" ]; }
find "$tree" -type f >"$work/files"
elves=0
while IFS= read -r file; do
  is_elf "$file" || continue
  elves=$((elves + 1))
  runpath=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  old_ifs=$IFS
  IFS=:
  for entry in $runpath; do
    case "$entry" in
      '$ORIGIN' | '$ORIGIN/'*) ;;
      *) fail "${file#"$tree"/} has the run path entry $entry" ;;
    esac
  done
  IFS=$old_ifs
  ldd "$file" >"$work/ldd" 2>&1
  if grep -q "not found" "$work/ldd"; then
    fail "${file#"$tree"/} needs libraries that are not found: $(grep "not found" "$work/ldd" | tr -s ' \t' ' ' | tr '\n' ';')"
  fi
  # (The tree may itself sit in the build folder.)
  outside=$(awk -v tree="$tree/" -v src="$source_dir/" -v bld="$build_dir/" '
    $2 == "=>" && index($3, tree) != 1 && (index($3, src) == 1 || index($3, bld) == 1) { print $1 " => " $3 }' "$work/ldd")
  [ -z "$outside" ] || fail "${file#"$tree"/} loads from the source or build folder: $outside"
done <"$work/files"
[ "$elves" -ge 14 ] || fail "only $elves ELF files were installed"

# The programs run from the tree.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
for program in folivane spoolix-spool docforge-convert pdfprobe; do
  out=$("$tree/bin/$program" --version 2>&1)
  [ "$out" = "$program $version" ] || fail "$program --version printed: $out"
done
"$tree/bin/folivane" --help >"$work/help.txt" 2>&1 || fail "folivane --help failed"
printf 'Ghostwood lodge minutes\nsecond line of the notes\n' >"$work/notes.txt"
if "$tree/bin/docforge-convert" "$work/notes.txt" "$work/notes.pdf" >"$work/convert.log" 2>&1; then
  qpdf --check "$work/notes.pdf" >/dev/null 2>&1 || fail "the converted PDF does not pass qpdf --check"
  pdftotext "$work/notes.pdf" - 2>/dev/null | grep -q "Ghostwood lodge minutes" ||
    fail "the converted PDF lacks its text"
else
  fail "docforge-convert from the tree failed: $(cat "$work/convert.log")"
fi
welcome="$tree/share/folivane/samples/welcome.pdf"
"$tree/bin/pdfprobe" info "$welcome" >"$work/info.txt" 2>&1 || fail "pdfprobe info failed: $(cat "$work/info.txt")"
"$tree/bin/pdfprobe" viewer-page "$welcome" 1 24 "$work/page.png" >"$work/viewer.txt" 2>&1 ||
  fail "pdfprobe viewer-page failed: $(cat "$work/viewer.txt")"

# The desktop entry and the AppStream metadata. The entry's three main
# categories (Office, Viewer, Graphics) earn a hint, which is no fault.
entry="$tree/share/applications/folivane.desktop"
if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate --no-hints "$entry" 2>&1)
  [ $? -eq 0 ] && [ -z "$report" ] || fail "desktop-file-validate: $report"
else
  fail "desktop-file-validate is missing (tools/setup.sh installs desktop-file-utils)"
fi
grep -q '^Exec=folivane %F$' "$entry" || fail "the desktop entry does not start folivane with %F"
metainfo="$tree/share/metainfo/org.folivane.folivane.metainfo.xml"
if command -v appstreamcli >/dev/null; then
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream file has no release $version"

# The icons.
for size in 16 22 24 32 48 64 128 256; do
  png="$tree/share/icons/hicolor/${size}x$size/apps/folivane.png"
  got=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$got" = "${size}x$size" ] || fail "the ${size}px icon is $got"
done
xmllint --noout "$tree/share/icons/hicolor/scalable/apps/folivane.svg" 2>/dev/null || fail "the scalable icon is no XML"

# The manual pages.
for page in "$tree"/share/man/man*/*.gz; do
  name=$(basename "$page" .gz)
  MANWIDTH=80 man --warnings -l "$page" >"$work/$name.txt" 2>"$work/$name.err"
  [ $? -eq 0 ] || fail "man -l $name failed"
  [ -s "$work/$name.err" ] && fail "man -l $name warns: $(cat "$work/$name.err")"
  grep -q "^NAME" "$work/$name.txt" || fail "$name has no NAME section"
done
# Quotes of the examples reach the reader.
grep -q -- '-pwd "my secret"' "$work/folivane.1.txt" || fail "folivane(1) shows the -pwd example without its quotes"
# Every program has its manual page.
for program in "$tree"/bin/* "$tree"/sbin/*; do
  name=$(basename "$program")
  ls "$tree"/share/man/man[18]/"$name".[18].gz >/dev/null 2>&1 || fail "$name has no manual page"
done
# pdfprobe --help lists its commands, and pdfprobe(1) describes each of them.
if "$tree/bin/pdfprobe" --help >"$work/pdfprobe-help.txt" 2>&1; then
  sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' "$work/pdfprobe-help.txt" | sort -u >"$work/pdfprobe-commands"
  [ "$(wc -l <"$work/pdfprobe-commands")" -ge 15 ] || fail "pdfprobe --help lists too few commands"
  sed 's/\xe2\x80\x90/-/g' "$work/pdfprobe.1.txt" >"$work/pdfprobe.1.plain"
  while IFS= read -r command; do
    grep -q -- "^       $command\( \|,\|$\)" "$work/pdfprobe.1.plain" || fail "pdfprobe(1) does not describe $command"
  done <"$work/pdfprobe-commands"
else
  fail "pdfprobe --help failed: $(cat "$work/pdfprobe-help.txt")"
fi
# Every switch of --help is in the manual page, and the other way round for
# the switches the page describes as items.
sed -n 's/^  \(-\{1,2\}[A-Za-z]*\).*/\1/p' "$work/help.txt" | sort -u >"$work/help-switches"
[ "$(wc -l <"$work/help-switches")" -ge 10 ] || fail "folivane --help lists too few switches"
sed 's/\xe2\x80\x90/-/g' "$work/folivane.1.txt" >"$work/folivane.1.plain"
while IFS= read -r switch; do
  grep -q -- "^       $switch\( \|$\)" "$work/folivane.1.plain" || fail "folivane(1) does not describe $switch"
done <"$work/help-switches"
sed -n 's/^       \(-\{1,2\}[A-Za-z]*\)\( .*\)\{0,1\}$/\1/p' "$work/folivane.1.plain" | sort -u >"$work/man-switches"
while IFS= read -r switch; do
  grep -qx -- "$switch" "$work/help-switches" || fail "folivane --help does not list $switch of folivane(1)"
done <"$work/man-switches"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the installed tree passed every check"
