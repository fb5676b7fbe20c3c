#pragma once

// Private to engine/pdf: limits that hold wherever the backend runs page
// content, so that a small page cannot take gigabytes or draw for ever.
//
// - Saved graphics states: a run nests at most kMaxRunStateDepth of them
//   (the content parser's own cap). A save past it is ignored together
//   with the restore that ends it, and the run counts as limited.
// - Tiling patterns: a pattern repeats at most kMaxTileCells cells over
//   what it fills, and at most kMaxTileOverlap cells lie over any point.
//   A pattern asking for more (a step of a hundredth of a point) is drawn
//   with its steps widened to whole multiples of its own, so that it keeps
//   its look as far as it can, and the run counts as limited.
// - Strokes: a stroke of many subpaths is drawn as strokes of at most
//   kStrokePieceSubpaths subpaths each (the backend's scan converter sorts
//   the edges that cross each row: one stroke of N crossing lines costs
//   N squared), and a run's strokes draw at most a budget of edge height
//   (StrokeEdgeBudget); past it the rest of the strokes are left out.
//
// The hooks come in through the link (cmake/Dependencies.cmake). Patterns
// are judged where they cost: in drawing devices, and in recordings of a
// page. Limits hit while content is recorded make the page count as
// damaged; while drawing, the drawing's ScopedPageDecoding counts them.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "engine/pdf/CPDF_StreamContentParser.h"

namespace engine::detail {

constexpr int kMaxRunStateDepth = CPDF_StreamContentParser::kMaxStateDepth;
constexpr double kMaxTileCells = 16.0 * 1024 * 1024;
constexpr double kMaxTileOverlap = 64;
// Smaller pieces sort fewer crossings, but each is drawn over its whole box.
constexpr int kStrokePieceSubpaths = 1024;
// Edge height, in points, that the strokes of one run may draw (each
// segment's height on both sides of the line, and its width): a million
// short lines, or thirty thousand across the page, some ten seconds at
// 96 dpi.
constexpr double kMaxStrokeEdgeHeight = 24.0 * 1024 * 1024;

// Limits hit on this thread so far (one for each run that met the state
// cap, each pattern drawn wider and each stroke left out or cut short).
long RunLimitsHit();
// Limits hit on any thread of the process so far (drawings of bands run
// on worker threads too).
long RunLimitsHitInProcess();

// While in scope, patterns tiled on `dev` count their cells over `box`
// only (what can show, in the device's space): a recording does not know
// what it will be drawn into, and a drawing is given the whole area of a
// fill that reaches past the band it draws.
class ScopedRunBox {
 public:
  ScopedRunBox(const fz_device* dev, fz_rect box);
  ~ScopedRunBox();
  ScopedRunBox(const ScopedRunBox&) = delete;
  ScopedRunBox& operator=(const ScopedRunBox&) = delete;

 private:
  const fz_device* m_pDevice;
  fz_rect m_Box;
  const ScopedRunBox* m_pOuter;
  friend fz_rect RunBoxOf(const fz_device* dev);
};
// The box of the innermost scope of `dev` on this thread, else infinite.
fz_rect RunBoxOf(const fz_device* dev);

// The steps a tiling pattern is drawn with over `area` (device space):
// its own, or whole multiples of them when its cells over the area, or
// over one point, are more than the caps allow. `view` is the cell's box
// and ctm maps pattern space to device space, as the device's begin_tile
// gets them. Returns false when the steps are kept.
bool WidenTileSteps(fz_rect area, fz_rect view, fz_matrix ctm, float* xstep, float* ystep);

// Edge height a run whose device space is `ctm` from user space may draw
// in strokes (kMaxStrokeEdgeHeight points at the run's scale).
double StrokeEdgeBudget(fz_matrix ctm);

// The edge height stroking `path` draws through ctm: both sides of every
// segment (curves by their control points) and a line width for each.
double StrokeEdgeHeight(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm);

using StrokePathFn = void (*)(fz_context*, fz_device*, const fz_path*, const fz_stroke_state*, fz_matrix,
                              fz_colorspace*, const float*, float, fz_color_params);

// Strokes the path through `strokeFn` (the device's own stroke), in
// pieces of at most kStrokePieceSubpaths subpaths when it has more, within
// *pBudgetLeft edge height (null: no budget): the pieces past it are left
// out. A stroke drawn in pieces with less than full alpha is drawn inside
// a group of that alpha, so that where pieces meet it is painted once.
// Returns false when part of the stroke was left out.
bool StrokeInPieces(fz_context* ctx, fz_device* dev, StrokePathFn strokeFn, const fz_path* path,
                    const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                    fz_color_params cp, double* pBudgetLeft);

// Notes one limit hit on this thread (and in the drawing's scope, if any).
void NoteRunLimitHit();

}  // namespace engine::detail
