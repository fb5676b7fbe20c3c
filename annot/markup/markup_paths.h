#pragma once

// Path-construction operators for comment appearance streams: the nine
// line endings, an ellipse and a rectangle turned by an angle, elliptical
// arcs of Bezier pieces and the cloudy border of a rectangle. Each builder
// clears its text, writes "m", "l" and "c" operators with three decimals
// and returns the bounding box of every point it wrote (control points
// included). Degenerate or non-finite input gives an empty text and an
// empty box, so no stream ever carries "nan" or "inf".

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"

struct MKA_Vector {
  float x = 0;
  float y = 0;
};

CFX_FloatRect MKA_BuildEllipse(CFX_ByteString& text, const CFX_FloatRect& rect, float angle);
CFX_FloatRect MKA_BuildRotatedRect(CFX_ByteString& text, const CFX_FloatRect& rect, float angle);
// The arc of the ellipse inscribed in rect from angle start to end (either
// direction), in pieces of at most a quarter turn; bMove writes the "m".
CFX_FloatRect MKA_BuildEllipseArc(CFX_ByteString& text, const CFX_FloatRect& rect, float start, float end,
                                  bool bMove);
float MKA_VectorCosine(const MKA_Vector& a, const MKA_Vector& b);

// Endings at the end point (px, py) of a line whose direction there is d
// (pointing out of the line), of size s.
CFX_FloatRect MKA_BuildSquareEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildCircleEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildDiamondEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildOpenArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildClosedArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildButtEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildROpenArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildRClosedArrowEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
CFX_FloatRect MKA_BuildSlashEnding(CFX_ByteString& text, float px, float py, MKA_Vector d, float s);
// The ending of a line-ending code 1-9 (0 and others write nothing).
CFX_FloatRect MKA_BuildLineEnding(int nCode, CFX_ByteString& text, float px, float py, MKA_Vector d, float s);

// The cloudy border of rect with n points on its perimeter (updated to the
// number used: an odd n loses one); the box starts as the rectangle.
CFX_FloatRect MKA_BuildCloudyPath(CFX_ByteString& text, const CFX_FloatRect& rect, int& n, float angle);
// Its bump centres: n div 2 steps along the bottom and right edges from the
// bottom-left corner, as many along the top and left edges from the
// top-right one, turned by the angle about the centre; none for an empty
// rectangle or n below 2.
class CMKA_Path;
void MKA_GetCloudyRectCentres(const CFX_FloatRect& rect, int n, float angle, CMKA_Path& path);
// The bumps of a cloudy border around the centres, in their order: arcs of
// radius 0.625 x the longest step between neighbours (the closing one
// included), each followed by the hook into the next; only the first arc
// writes "m". The box starts as `start` and takes the bumps (not the
// hooks); empty when nothing could be written. False, with an empty text,
// when the bumps have no size (no centres, or all at one point).
bool MKA_BuildCloudFromCentres(CFX_ByteString& text, const CMKA_Path& centres, const CFX_FloatRect& start,
                               CFX_FloatRect& box);
