#pragma once

// Paths, clipping and colours of the page content: device-to-page
// conversion, the graphics-state cache, the clip bracket, and the path, line
// and rectangle operators the drawing hooks hand over.

#include <cstdint>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

// x becomes x * s, y becomes (H - y) * s (s points per pixel, H the page
// height in pixels).
void DeviceToPage(CFXC_JobContext* job, double& x, double& y);
double DeviceLengthToPage(CFXC_JobContext* job, double v);

// Colour, width and dash operators, each written only when it differs from
// what the cache says was written last. Colours are 0x00BBGGRR.
void SetStrokeColor(CFXC_JobContext* job, std::string& stream, uint32_t color);
void SetFillColor(CFXC_JobContext* job, std::string& stream, uint32_t color);
// Writes |width|, remembers width with its sign.
void SetLineWidth(CFXC_JobContext* job, std::string& stream, double width);
void SetDash(CFXC_JobContext* job, std::string& stream, const CFX_ByteString& dash);
// Forgets the colours, line width and dash written since the last reset.
void ResetGraphicsCache(CFXC_JobContext* job);
// The CMYK operator ("c m y k k", or "K" for strokes) of a brush given in
// CMYK, when the paint copies the brush and the file may hold device CMYK
// (not PDF/A-1b); empty otherwise. Written inside a "q ... Q" of its own,
// so the page's colour space and the cache stay as they were.
std::string CmykColorOperator(CFXC_JobContext* job, BRUSHOBJ* pbo, int mix, bool stroke);

// The path operators of a path object; with bConvert the points are mapped
// to page space, otherwise written in device pixels.
CFX_ByteString BuildPathString(CFXC_JobContext* job, PATHOBJ* ppo, BOOL bConvert);

// The clip of a drawing call, before it writes anything (`bounds` null for
// text).
void UpdateClip(CFXC_JobContext* job, SURFOBJ* pso, CLIPOBJ* pco, const RECTL* bounds);
// False when the path has no vector form and is left to GDI punt capture.
bool DrawPath(CFXC_JobContext* job, SURFOBJ* pso, PATHOBJ* ppo, XFORMOBJ* pxo,
              BRUSHOBJ* pboStroke, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
              LINEATTRS* plineattrs, MIX mix, FLONG flOptions);
void DrawLine(CFXC_JobContext* job, SURFOBJ* pso, LONG x1, LONG y1, LONG x2, LONG y2,
              BRUSHOBJ* pbo, MIX mix);
// A bit-block transfer without source and mask written as a filled
// rectangle; FALSE when it has no vector form.
BOOL FillRect(CFXC_JobContext* job, SURFOBJ* pso, const RECTL& rect, BRUSHOBJ* pbo, ROP4 rop4);
// Brings what earlier image calls hold back into the content (with GDI punt
// mode: the areas the engine drew, captured from the surface).
void FlushPendingGraphics(CFXC_JobContext* job, SURFOBJ* pso);
