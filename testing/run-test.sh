#!/bin/sh
# Runs one test process in a sandbox of its own: fresh HOME, XDG folders,
# registry folder and TMPDIR, with time zone, locale, DPI and Qt platform pinned.
# Nothing a test does reaches the user's files.
box=$(mktemp -d "${TMPDIR:-/tmp}/fvtest.XXXXXXXX") || exit 1
mkdir -p "$box/home" "$box/config" "$box/data" "$box/cache" "$box/runtime" \
         "$box/registry" "$box/tmp"
chmod 700 "$box/runtime"
export HOME="$box/home"
export XDG_CONFIG_HOME="$box/config"
export XDG_DATA_HOME="$box/data"
export XDG_CACHE_HOME="$box/cache"
export XDG_RUNTIME_DIR="$box/runtime"
export FOLIVANE_REGISTRY_DIR="$box/registry"
# Shared-memory names (the printer's map data) in a space of this test only.
export FOLIVANE_FILEMAP_NAMESPACE="$(basename "$box")"
export TMPDIR="$box/tmp"
export TZ=UTC
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
export LANGUAGE=
# Extra locales for tests (de_DE.UTF-8 with a decimal comma), made by setup.
here=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$here/.deps/locale" ] && export LOCPATH="$here/.deps/locale"
export QT_QPA_PLATFORM=offscreen
export QT_FONT_DPI=96
export QT_SCALE_FACTOR=1
export QT_ENABLE_HIGHDPI_SCALING=0
export FOLIVANE_DPI=96
# Only read by sanitizer builds: stop on undefined behaviour, and skip the
# one-time allocations of outside libraries listed in lsan.supp.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/testing/lsan.supp:print_suppressions=0"
# A request the allocator cannot meet fails as it does in the program (new
# throws, malloc answers null) instead of ending the process: code that
# handles a claimed size too large to have is tested as it runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1"
"$@"
rc=$?
rm -rf "$box"
exit $rc
