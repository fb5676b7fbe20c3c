#pragma once

// Private to engine/pdf: remembered tint transforms. A Separation or DeviceN
// colour space converts each colour through its tint transform, a PDF
// function that may be a PostScript program; MuPDF runs it once per pixel
// when an image or a shading in such a space is drawn. The colour spaces a
// recording uses are marked so that a one-input transform is sampled once
// into a table (exact at the 8-bit inputs of pixel conversions, linear
// between them) and read from there, and the pixels of images and shadings
// in spaces of several inputs are read from a grid of sampled nodes
// (multilinear between them), each node evaluated once. The recording
// device also counts the groups with non-separable blend modes, which the
// draw device must not make in BGR (see NewTintSamplingDrawDevice).

#include <mupdf/fitz.h>

namespace engine::detail {

// Marks the colour space (and the spaces it is based on) so that its tint
// transform is read from a sampled table. Other colour spaces are left as they are.
void RememberTintTransforms(fz_context* ctx, fz_colorspace* cs);

// A display-list recording device whose colour spaces are marked as above
// before they are recorded; it prepares the Type 3 glyphs of the text it
// records too (see fx_type3_glyphs.h).
fz_device* NewTintCachingListDevice(fz_context* ctx, fz_display_list* list);

// A draw device whose image and shading fills read their pixels' tint
// transforms from the sampled grids. With bRgbGroupsAsTarget, groups in
// DeviceRGB drawn into a BGR pixmap are made in BGR (no conversion at
// their end); only for content without non-separable blend modes.
fz_device* NewTintSamplingDrawDevice(fz_context* ctx, fz_matrix transform, fz_pixmap* dest, bool bRgbGroupsAsTarget);

// Groups with a non-separable blend mode (hue, saturation, colour,
// luminosity) that recording devices of this thread have been given.
long NonSeparableBlendsRecorded();

// Between these, this thread converts pixel data (of a shading, or of an
// image): several-input tints read their sampled grids then (solid colours
// are converted exactly, outside). Calls nest and pair with the same
// argument; inside fz_try, End belongs in fz_always.
void BeginPixelConversion(bool bShading);
void EndPixelConversion(bool bShading);

// Tint transform evaluations, table and memo reads and grid reads on this
// thread since it started (tests).
struct TintCacheCounts {
  long evaluated = 0;
  long remembered = 0;
  long sampled = 0;
};
TintCacheCounts GetTintCacheCounts();

}  // namespace engine::detail
