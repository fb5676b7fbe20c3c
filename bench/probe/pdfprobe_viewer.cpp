// pdfprobe-viewer: the page viewer's side of the probe. It opens documents
// as the program does (document object, render content provider, embedded
// page viewer), so it loads the application core; pdfprobe itself loads only
// the engine and hands these commands over to this program.
//
//   pdfprobe-viewer viewer-page FILE PAGE DPI OUT.ppm|OUT.png [--annots] [--password P]
//   pdfprobe-viewer viewer-thumbs FILE [--threads N] [--no-prefetch] [--out DIR] [--password P]
//   pdfprobe-viewer viewer-thumbs-pool FILE [--threads N] [--password P]
//   pdfprobe-viewer viewer-scroll FILE [--annots] [--hashes] [--password P]
//
// Each prints its times and the process's peak resident memory. Exits 0 on
// success; otherwise prints one line with the reason and exits 1.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/probe/probe_viewer.h"
#include "engine/pdf/fx_background_work.h"

namespace {
int RunProbe(const std::string& name, const std::vector<std::string>& args) {
  if (name == "viewer-page") return probe::ViewerPage(args);
  if (name == "viewer-thumbs") return probe::ViewerThumbs(args);
  if (name == "viewer-thumbs-pool") return probe::ViewerThumbsPool(args);
  if (name == "viewer-scroll") return probe::ViewerScroll(args);
  std::fprintf(stderr, "pdfprobe-viewer: usage: pdfprobe-viewer viewer-page|viewer-thumbs|viewer-thumbs-pool|"
                       "viewer-scroll FILE ...\n");
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "";
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  const int code = RunProbe(name, args);
  FX_StopBackgroundWork();
  return code;
}
