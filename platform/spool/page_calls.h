#pragma once

// Turns one PDF page into the drawing calls a printing application would
// make through GDI, as lines of a recorded job (recorded_job.h): paths
// become StrokePath / FillPath / StrokeAndFillPath with the object's clip as
// a clip region, text becomes TextOut calls over font definitions in its
// render mode (stroked, filled and stroked, invisible, or clipping only as
// invisible text; vertical text as such), Type 3 glyphs their
// procedures' paths and images with the text invisible over them, images
// StretchBlt (JPEG data passing through unchanged) or PlgBlt, axial and
// radial shadings GradientFill meshes, stencil masks solid fills through a
// clip region, and what GDI has no form for (soft masks, transparency,
// blend modes, tiling patterns, other shadings) is drawn by the engine,
// together with what lies below it, into a bitmap that BitBlt places (text
// drawn there goes over it invisible).

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CPDF_Document;
class CPDF_Page;

namespace platform {

class RecordedJobWriter;

// The device a page is drawn on: its size in pixels, its resolution, and
// the rectangle the page box maps onto (the whole device when empty).
struct PageDevice {
  int width = 0;
  int height = 0;
  int dpi = 300;
  int pageLeft = 0;
  int pageTop = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  // When not 0: the page is drawn at this many pixels to the point, its top
  // left corner at pageLeft, pageTop (a device page made for the page,
  // whole pixels of it, so the page box may reach past it by a pixel).
  double exactScale = 0;
};

// What was drawn how (for the tests and the progress of a job).
struct PageCallCounts {
  int paths = 0;
  int texts = 0;     // text objects, as TextOut calls or as outlines
  int textOuts = 0;  // of them, TextOut calls
  int images = 0;
  int jpegImages = 0;
  int gradients = 0;
  int stencils = 0;
  int rendered = 0;  // bitmaps drawn by the engine
  // A call the driver may draw only by reading what lies below it (a
  // stencil blit it may have to capture).
  bool readsBackdrop = false;
};

// The fonts of one printed document: each PDF font becomes one font
// definition of the job (its program, or the system face the font mapper
// picks when none is embedded), written before its first use and known on
// the pages after it.
class DocumentFonts {
 public:
  DocumentFonts();
  ~DocumentFonts();
  DocumentFonts(const DocumentFonts&) = delete;
  DocumentFonts& operator=(const DocumentFonts&) = delete;

  struct Impl;
  Impl* GetImpl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Writes the calls of the page (without StartPage / SendPage) into `out`;
// the bitmaps and font files they name go into `files` under names that
// start with `filePrefix`. `fonts` carries the font definitions from page to
// page (null: the page's own). The document must stay open while the calls
// are used.
PageCallCounts WritePageCalls(CPDF_Document* doc, CPDF_Page* page, const PageDevice& device,
                              const std::string& filePrefix, RecordedJobWriter* out,
                              std::map<std::string, std::vector<uint8_t>>* files,
                              DocumentFonts* fonts = nullptr);

}  // namespace platform
