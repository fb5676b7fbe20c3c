#pragma once

// The measured values of distance lines, perimeters and areas. When the
// geometry of such a comment changes, its length (the "Vertices" path, or
// the line "L") or area (the "Vertices" polygon) is scaled by the
// annotation's "Measure" dictionary and written as the value line of its
// "Contents", after the user's own comment.

class CPDE_Annot;
class CFX_WideString;
class IPDE_App;

// The scaled length; the raw length (and "Contents" untouched) without a
// complete "Measure" ("R", "D"[0] "U").
float DrawingTool_UpdateLengthMeasure(IPDE_App* pApp, CPDE_Annot* pAnnot);
// The scaled area, likewise. The area is summed in 64-bit integers of the
// truncated coordinates; coordinates that do not fit (or the sum) give 0.
float DrawingTool_UpdateAreaMeasure(IPDE_App* pApp, CPDE_Annot* pAnnot);
// "a unitA = b unitB": a, b and the document units per inch f of unitA
// ("pt" 72, "in" 1, "mm" 25.4, "cm" 2.54, "p" 5.9); the caller presets 1s.
void DrawingTool_ParseScaleRatio(const CFX_WideString& ratio, float& a, float& b, float& f);

// The raw measures: the open path through the points, and the polygon's
// area (0 for fewer than three points or coordinates out of range).
class CPDF_Dictionary;
float DrawingTool_RawLength(CPDF_Dictionary* pAnnotDict);
float DrawingTool_RawArea(CPDF_Dictionary* pAnnotDict);

// The scale a measuring tool gives a new comment: "Measure" of subtype "RL"
// with the ratio "1 in = 1 in", the unit "in" for distances ("D") and
// "sq in" for areas ("A"), and the conversion of default space to inches
// ("X"), so the value is shown in inches.
void DrawingTool_SetInchMeasure(CPDF_Dictionary* pAnnotDict);
