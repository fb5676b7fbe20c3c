#pragma once

// Images of the page: source bitmaps of the blit hooks, parallelogram blits,
// and (with GDI punt mode) the areas the engine drew, captured from the
// surface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

// One image on its way into the file. RGB rows hold width x 3 bytes R, G, B;
// palette rows hold (bits x width + 7) / 8 bytes, most significant bits
// first. Pictures handed over in a colour space of their own (PNG and CMYK
// sources) keep it: gray or CMYK samples, their colour space, and their
// bytes already compressed when the source's compression can stay.
struct ImageRecord {
  int m_nObjNum = 0;
  std::vector<uint8_t> m_Pixels;  // rows top to bottom, no padding
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nBits = 24;               // 1, 2, 4 or 8 with a palette; 24 without
  std::vector<uint32_t> m_Palette;  // entries 0x00BBGGRR; empty without
  // Without a palette: samples per pixel (1 gray, 3 RGB, 4 CMYK) and their
  // bits (1, 2, 4 or 8; packed rows as for a palette).
  int m_nComponents = 3;
  int m_nBitsPerComponent = 8;
  // The colour space written (a PDF object's text), the base space of a
  // palette; empty: the job's RGB space (/DeviceGray, /DeviceCMYK for 1 and
  // 4 samples).
  std::string m_ColorSpace;
  // An ICC profile the samples are in (used when m_ColorSpace is empty).
  std::string m_Profile;
  // Alpha per pixel (0 transparent .. 255 opaque), written as the image's
  // soft mask; empty for an opaque image.
  std::vector<uint8_t> m_Alpha;
  // Never JPEG encoded (the source kept every sample exactly).
  bool m_bLossless = false;
  // Samples decoded from lossy data (JPEG 2000): gray and CMYK ones may be
  // JPEG encoded too.
  bool m_bLossySource = false;
  // Rows already Flate compressed with PNG predictors (m_Pixels is then
  // empty): written as they are.
  std::string m_Deflated;
  // A stencil (1-bit, no palette): the fill colour paints where the bit is
  // m_nStencilPaint.
  bool m_bStencil = false;
  int m_nStencilPaint = 0;
  // Smoothed by readers when scaled up (/Interpolate).
  bool m_bInterpolate = false;
};

// The pixels of the source rectangle (cut to the source bitmap) in the
// record's form; null when nothing of it lies on the bitmap or the format
// has no pixels to read.
std::unique_ptr<ImageRecord> CreateImageRecord(SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                                               const RECTL& src);
// Writes the image's stream object (or finds the same one written earlier in
// the job), sets its object number, lists it on the page and answers it.
int WriteImageXObject(CFXC_JobContext* job, ImageRecord* image);
// A gray image of 8-bit values (rows top to bottom), written once per job;
// its object number.
int WriteGrayImageXObject(CFXC_JobContext* job, int width, int height, const std::vector<uint8_t>& values);
// Writes the image and places it on the destination rectangle.
void PlaceImage(CFXC_JobContext* job, ImageRecord* image, const RECTL& dest, std::string& stream);

// The entry of the blit hooks: JPEG sources pass through, PNG sources keep
// their samples and colour space, RGB images are queued (placed at once in
// GDI punt mode, where no queue is flushed), palette images written at once.
// With bInvert the colours are inverted first (an inverted source copy);
// with interpolate (a stretch in HALFTONE mode) readers smooth the image
// when they scale it up.
void DrawImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& dest,
               const RECTL& src, BOOL bInvert = FALSE, bool interpolate = false);
// JPEG bytes as a /DCTDecode image, unchanged; dropped (with a log line)
// when their header cannot be read.
void DrawJpegImage(CFXC_JobContext* job, const uint8_t* data, size_t size, const RECTL& dest,
                   bool interpolate = false);
// An alpha-blended source as an image with a soft mask: the per-pixel alpha
// of a 32-bit premultiplied source (AC_SRC_ALPHA) or of a PNG source, times
// the constant alpha. FALSE when the file cannot hold soft masks (PDF/A-1b,
// PDF 1.3): the caller then draws the call as before.
// `alpha` (width x height bytes, rows top to bottom), when given, is the
// alpha of a JPEG source: the JPEG data is kept as it is, the alpha becomes
// its soft mask.
struct PictureAlpha {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> values;
  // The colour the picture's colours were blended with (the mask's /Matte).
  std::vector<double> matte;
};
BOOL DrawAlphaImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& dest,
                    const RECTL& src, const BLENDOBJ* blend, const PictureAlpha* alpha = nullptr);
// A 1-bit source blitted with a solid brush through a raster operation that
// paints the brush where the source is one value and keeps what lies below
// elsewhere (0xB8: where it is 0, 0xE2: where it is 1): an image mask filled
// with the colour. FALSE when the call is not of that kind.
BOOL DrawStencilImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& dest,
                      const RECTL& src, BRUSHOBJ* pbo, ROP4 rop4);
// The record of a PNG file: its samples (compressed as they are when they
// need no change) and its colour space; with bDecode the samples are
// unpacked (alpha split off). Null when the file cannot be read.
std::unique_ptr<ImageRecord> CreatePngImageRecord(CFXC_JobContext* job, const uint8_t* data,
                                                  size_t size, bool bDecode);
// P0, P1, P2: the device points of the source's upper-left, upper-right and
// lower-left corners.
void DrawParallelogramImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                            const POINTL points[3], const RECTL& src);

// Writes the queued RGB images (merged into one picture when 500 or more
// wait and MergeImages is on) and empties the queue.
void FlushImageQueue(CFXC_JobContext* job);
void MergeQueuedImages(CFXC_JobContext* job, const RECTL& bounds);

// Records a device rectangle the engine drew, clamped to the page; empty
// rectangles are dropped.
void AddDirtyRect(CFXC_JobContext* job, const RECTL& rect);
void AddDirtyLine(CFXC_JobContext* job, LONG x1, LONG y1, LONG x2, LONG y2);
// Replaces overlapping rectangles by the bands of their union when that
// needs no more rectangles; above 500 rectangles by their bounding box.
void NormalizeRectList(std::vector<RECTL>& rects);
// Writes the rectangle of the surface (24 bits, bytes R, G, B) as an image.
void CaptureSurfaceRect(CFXC_JobContext* job, SURFOBJ* pso, const RECTL& rect);

// JPEG (quality 75) of an RGB image; empty when it cannot be encoded.
std::string EncodeJpeg(const ImageRecord& image);
