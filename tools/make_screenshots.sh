#!/usr/bin/env bash
# Makes the pictures of docs/images/ from the running editor, as a person
# would see it: each scene starts build/bin/folivane (or spoolix-spool) on a
# virtual X server with a window manager, in a private HOME, moves the window
# to the top left corner at a fixed size, clicks and types with xdotool and
# takes the screen with ImageMagick's import.
#
#   tools/make_screenshots.sh [SCENE...]        (default: every scene)
#
# Needs a build (make build) and the tools of `tools/setup.sh --screenshots`
# (xvfb, openbox, xdotool; import comes with imagemagick). The clicks name
# screen positions of the 1280x860 screen: after a change of the layout,
# look at the pictures and adjust the positions below.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${FOLIVANE_BUILD_BIN:-$root/build/bin}
out=$root/docs/images
sample=$root/samples/welcome.pdf
width=1280
height=860

for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "make_screenshots: $tool is missing: run tools/setup.sh --screenshots" >&2; exit 1; }
done
[ -x "$bin/folivane" ] || { echo "make_screenshots: $bin/folivane is missing: run make build" >&2; exit 1; }
mkdir -p "$out"

tmp=$(mktemp -d)
xs="" wm="" prog=""
# The documents open from a folder of their own (its path shows in
# Document Properties).
mkdir -p "$tmp/Documents"
cp "$sample" "$tmp/Documents/welcome.pdf"
sample=$tmp/Documents/welcome.pdf
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xs" ] && kill "$xs" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

display=":$((300 + RANDOM % 400))"
Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp >/dev/null 2>&1 &
xs=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

# Starts a program in a fresh private home and waits for its window.
start() {
  local home=$tmp/home.$RANDOM
  mkdir -p "$home/config" "$home/data"
  mkdir -m 700 "$home/run"
  HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    USER=reviewer LOGNAME=reviewer TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_FONT_DPI=96 \
    QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0 FOLIVANE_DPI=96 \
    FOLIVANE_TEST_PRINTER_PDF="$tmp/printed.pdf" \
    "$@" >"$home/program.log" 2>&1 &
  prog=$!
  window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "$window_title" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "make_screenshots: no window \"$window_title\""; cat "$home/program.log"; exit 1; }
  if [ "${keep_size:-0}" = 1 ]; then
    xdotool windowmove "$window" 40 30
  else
    xdotool windowmove "$window" 0 0 windowsize "$window" "$width" $((height - 24))
  fi
  sleep "${settle:-3}"
}

stop() {
  kill "$prog" 2>/dev/null || true
  wait "$prog" 2>/dev/null || true
  prog=""
  sleep 0.5
}

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  sleep 0.2
  xdotool mousemove "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
  sleep "${5:-1}"
}
keys() { xdotool key --delay 120 "$@"; sleep 1.5; }
typed() { xdotool type --delay 40 "$1"; sleep 1; }
# The whole screen, or (for a window that keeps its own size) the window
# with its frame.
shoot() {
  if [ "${keep_size:-0}" = 1 ]; then
    import -window "$window" -frame "$out/$1.png"
  else
    import -window root "$out/$1.png"
  fi
  echo "wrote docs/images/$1.png"
}

window_title=Folivane

# The main window: a document with its page thumbnails.
scene_reading() {
  start "$bin/folivane" "$sample"
  click 26 205 2
  shoot reading
  stop
}

# File > Document Properties (Ctrl+D).
scene_properties() {
  start "$bin/folivane" "$sample"
  keys ctrl+d
  shoot properties
  keys Escape
  stop
}

# The Comment pane: a highlight and a sticky note typed in place.
scene_comments() {
  start "$bin/folivane" "$sample"
  click 140 93 2
  click 1155 141
  click 1177 170
  drag 368 408 566 410
  click 1211 204
  click 950 330 1.5
  typed "Check the wording of this paragraph."
  shoot comments
  stop
}

# The form on page 3: fields highlighted and one filled in.
scene_forms() {
  start "$bin/folivane" "$sample"
  click 124 252 2
  click 1189 175
  click 750 336 1.5
  typed "Ada Lovelace"
  shoot forms
  stop
}

# The Edit pane and a paragraph opened for editing.
scene_editing() {
  start "$bin/folivane" "$sample"
  click 50 93 2
  click 560 418 1.5
  shoot editing
  stop
}

# The Pages pane with the page thumbnails.
scene_pages() {
  start "$bin/folivane" "$sample"
  click 237 93 2
  click 26 205 2
  shoot pages
  stop
}

# Page Design > Watermark > Add...: the dialog with its live preview.
scene_pagedesign() {
  start "$bin/folivane" "$sample"
  click 237 93 2
  click 1252 548 1.5
  click 1108 575 3
  click 447 215
  typed "DRAFT"
  click 346 371 2
  shoot pagedesign
  stop
}

# The Protect pane and its Encrypt with Password dialog.
scene_security() {
  start "$bin/folivane" "$sample"
  click 327 93 2
  click 1170 174 2
  shoot security
  stop
}

# The Create PDFs pane.
scene_create() {
  start "$bin/folivane" "$sample"
  click 515 93 2
  shoot create
  stop
}

# File > Print (Ctrl+P) with its sheet preview, on the test printer that
# writes a PDF file (FOLIVANE_TEST_PRINTER_PDF): no CUPS queue is needed.
scene_print() {
  start "$bin/folivane" "$sample"
  keys ctrl+p
  sleep 2
  shoot print
  keys Escape
  stop
}

# The virtual printer's property sheet at its Watermarks page.
scene_printer() {
  window_title="Quillon Printer" keep_size=1
  start "$bin/spoolix-spool" --properties
  click 402 54 2
  click 70 81
  click 248 114
  click 292 210
  typed "DRAFT"
  click 335 157
  keys ctrl+a
  typed "72"
  keys Tab
  shoot printer
  stop
  window_title=Folivane keep_size=0
}

scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(reading properties comments forms editing pages pagedesign security create print printer)
for scene in "${scenes[@]}"; do
  "scene_$scene"
done
