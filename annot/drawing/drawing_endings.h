#pragma once

// Path text of the line endings and of the cloudy borders of drawn
// comments. Each builder empties its text and writes only construction
// operators ("m", "l", "c"; numbers "%.3f"); the caller writes colours,
// width and the paint operator around them and grows the annotation's
// rectangle by the returned box. Input that would give a non-finite number
// writes nothing.

#include "annot/drawing/drawing_geometry.h"
#include "engine/core/CFX_ByteString.h"

// Line-ending codes.
enum DrawingTool_Ending {
  kEndingNone = 0,
  kEndingSquare = 1,
  kEndingCircle = 2,
  kEndingDiamond = 3,
  kEndingOpenArrow = 4,
  kEndingClosedArrow = 5,
  kEndingButt = 6,
  kEndingROpenArrow = 7,
  kEndingRClosedArrow = 8,
  kEndingSlash = 9,
};

// An ending at P for the direction D (pointing out of the line) and the
// size s; the circle takes its radius. The box holds every point written.
CFX_FloatRect& DrawingTool_BuildSquareEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                             const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildCircleEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                             const CFX_PointF& p, CFX_PointF& d, float& radius);
CFX_FloatRect& DrawingTool_BuildDiamondEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                              const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildOpenArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildClosedArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                  const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildButtEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                           const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildROpenArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                 const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildRClosedArrowEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                                   const CFX_PointF& p, CFX_PointF& d, float& s);
CFX_FloatRect& DrawingTool_BuildSlashEnding(CFX_FloatRect& box, CFX_ByteString& text,
                                            const CFX_PointF& p, CFX_PointF& d, float& s);

// Whether the ending is a closed figure (filled with the interior colour).
bool DrawingTool_IsClosedEnding(int nCode);
// The ending of code 1-9 of size s (the circle of radius s / 2) with its
// paint operator: closed endings "h\nB\n" with a fill, "h\nS\n" without,
// open ones "S\n". Nothing, and an empty box, for 0, other codes or
// nothing written.
CFX_FloatRect DrawingTool_BuildPaintedEnding(int nCode, CFX_ByteString& text, const CFX_PointF& p,
                                             const CFX_PointF& d, float s, bool bFill);

// Cloudy borders; N bumps (the rectangle and polygon builders give back how
// many they placed). The box starts as the rectangle (the vertices' box)
// and takes every bump; an empty path and an empty box for shapes without
// size and for bumps that would have none.
CFX_FloatRect& DrawingTool_BuildCloudyEllipse(CFX_FloatRect& box, CFX_ByteString& path,
                                              const CFX_FloatRect& rect, int nBumps, float angle);
CFX_FloatRect& DrawingTool_BuildCloudyRect(CFX_FloatRect& box, CFX_ByteString& path,
                                           const CFX_FloatRect& rect, int& nBumps, float angle);
CFX_FloatRect& DrawingTool_BuildCloudyPolygon(CFX_FloatRect& box, CFX_ByteString& path,
                                              const DrawingTool_PointArray& vertices, int& nBumps);
// The bump centres of those builders (the drawing previews place theirs the
// same way).
void DrawingTool_CloudyEllipseCentres(const CFX_FloatRect& rect, int nBumps, float angle,
                                      DrawingTool_PointArray& out);
void DrawingTool_CloudyPolygonCentres(const DrawingTool_PointArray& vertices, int nBumps,
                                      DrawingTool_PointArray& out, bool bPreview = false);
void DrawingTool_CloudyRectCentres(const CFX_FloatRect& rect, int nBumps, float angle,
                                   DrawingTool_PointArray& out);
