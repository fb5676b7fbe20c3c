#!/usr/bin/env bash
# Installs everything the build, the tests and the run need on Debian 12.
# Idempotent and non-interactive: packages already present are skipped.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake ninja-build ccache pkg-config g++ make file
  # lld links the test programs, a quarter of the time of the default linker.
  lld
  qt6-base-dev libgl-dev
  libmupdf-dev libfreetype-dev libharfbuzz-dev libjbig2dec0-dev libopenjp2-7-dev
  libjpeg-dev zlib1g-dev libgumbo-dev libmujs-dev
  libagg-dev libicu-dev libpugixml-dev libpng-dev libtiff-dev libgif-dev liblcms2-dev
  libleptonica-dev libtesseract-dev tesseract-ocr-eng
  tesseract-ocr tesseract-ocr-osd unzip
  libssl-dev libsqlite3-dev libcurl4-openssl-dev unixodbc-dev libsqliteodbc odbcinst
  libfontconfig-dev libuv1-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei
  qpdf poppler-utils mupdf-tools libxml2-utils openssl python3 locales time
  # Data and checkers the tests and the run use beyond the above: the
  # language packs (CMaps) poppler's tools need for CJK text, time zones, an
  # OpenType (CFF) face, ImageMagick's identify, and xdg-open for documents
  # the user opens from the editor (and xdg-email for mail).
  poppler-data tzdata fontconfig fonts-freefont-otf fonts-urw-base35 imagemagick xdg-utils
  # spoolix-spool turns PostScript jobs into PDF with Ghostscript.
  ghostscript
  # libdocforge.so converts Office documents with LibreOffice headless and
  # sends other printers' jobs to CUPS with lp.
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui cups-client
  # The printer's CUPS queue: the daemon and the filters that turn text,
  # images and PostScript into PDF (its test runs a private cupsd).
  cups cups-daemon cups-filters
  # The editor hands print jobs to CUPS queues through libcups.
  libcups2-dev
  # Signature tests sign with pdfsig over a test NSS database (certutil, pk12util).
  libnss3-tools
  # The install check: the desktop entry and AppStream checkers, man to
  # render the manual pages, and dpkg-shlibdeps (dpkg-dev) for the Debian
  # package's dependencies.
  desktop-file-utils appstream man-db dpkg-dev
  # The MIME types of FDF and XFDF: update-mime-database, and gio, which
  # xdg-mime asks for a file's type.
  shared-mime-info libglib2.0-bin
)

# `setup.sh --screenshots` also installs what tools/make_screenshots.sh
# drives the editor with: a virtual X server, a window manager, xdotool and
# ImageMagick's import.
if [ "${1:-}" = "--screenshots" ]; then
  packages+=(xvfb openbox xdotool x11-utils)
fi

# `setup.sh --fuzz` also installs clang and its fuzzing runtime for `make fuzz`.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

# `setup.sh --package-check` also installs lintian, which checks the Debian
# package from `make package`, and debootstrap, which makes the clean Debian
# 12 system the package is tried on (docs/install.md).
if [ "${1:-}" = "--package-check" ]; then
  packages+=(lintian debootstrap)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# V8 comes from Debian's libnode packages, unpacked into a project-local folder:
# installing them would conflict with the machine's own Node.js.
v8dir="$root/.deps/v8"
v8note="V8 already unpacked"
if [ ! -f "$v8dir/.complete" ]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  if [ "${#missing[@]}" -eq 0 ]; then "${sudo_cmd[@]}" apt-get update -qq; fi
  (cd "$tmp" && apt-get download -qq libnode108 libnode-dev >/dev/null)
  rm -rf "$v8dir"
  mkdir -p "$v8dir"
  for deb in "$tmp"/*.deb; do dpkg-deb -x "$deb" "$v8dir"; done
  # The development package's library link points at the runtime package's file.
  touch "$v8dir/.complete"
  v8note="V8 unpacked into .deps/v8"
fi

# A locale with a decimal comma, so tests can show that numbers written to
# files never follow the user's locale. Kept in the project; tests reach it
# through LOCPATH.
localedir="$root/.deps/locale"
if [ ! -d "$localedir/de_DE.UTF-8" ]; then
  mkdir -p "$localedir"
  localedef -i de_DE -f UTF-8 "$localedir/de_DE.UTF-8" >/dev/null 2>&1 ||
    echo "setup: could not generate the de_DE.UTF-8 test locale" >&2
fi

# Document scripts reach SQLite files through the ODBC driver "SQLite3";
# the package normally registers it, this registers it when it did not.
if ! odbcinst -q -d -n SQLite3 >/dev/null 2>&1; then
  driverini="$(mktemp)"
  printf '[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\nSetup=libsqlite3odbc.so\n' >"$driverini"
  "${sudo_cmd[@]}" odbcinst -i -d -f "$driverini" >/dev/null ||
    echo "setup: could not register the SQLite3 ODBC driver" >&2
  rm -f "$driverini"
fi

echo "setup: ${#missing[@]} package(s) installed${missing:+ (${missing[*]})}; $v8note"
