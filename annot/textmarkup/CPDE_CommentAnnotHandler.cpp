/*
 * Decides when a text markup comment reacts to the mouse, where it can be hit and how it looks
 * when selected. Each handler serves one key, and CanAnswer weighs that key against the comment's
 * type and the current tool. Hit testing and selection drawing walk the same quadrilaterals
 * through QuadAt, in page coordinates, and fall back to simpler handling when a comment has none.
 * Focus changes also refresh the property tools through the comment module before the base handler
 * takes over.
 */
#include "annot/textmarkup/CPDE_CommentAnnotHandler.h"

#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/framework/raster_ops.h"
#include "annot/markup/markup_utilities.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

bool IsKnownKind(const CFX_ByteString& type) {
  for (const char* kind :
       {"Underline", "Highlight", "Squiggly", "StrikeOut", "Caret", "Replace", "AreaHighlight"})
    if (type == kind)
      return true;
  return false;
}

// Gives an empty name when there is no application or no current tool, which then matches none of
// the tool names compared.
CFX_ByteString ToolName(IPDE_App* pApp) {
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool)
    pTool->GetName(name);
  return name;
}

// The corners of quadrilateral i, or false when it is incomplete or holds
// a number that is not finite.
bool QuadAt(CPDF_Array* pQuads, int i, float x[4], float y[4]) {
  // Quadrilateral i needs 8 * i + 8 numbers: with 20 in the array, 0 and 1 pass and 2 fails.
  // Callers count i upwards until this returns false, so it also ends their loops, and a
  // quadrilateral with a number that is not finite ends them early.
  if (!pQuads || static_cast<DWORD>(8 * i + 8) > pQuads->GetCount())
    return false;
  for (int k = 0; k < 4; ++k) {
    x[k] = pQuads->GetNumber(8 * i + 2 * k);
    y[k] = pQuads->GetNumber(8 * i + 2 * k + 1);
    if (!std::isfinite(x[k]) || !std::isfinite(y[k]))
      return false;
  }
  return true;
}

}  // namespace

bool MKA_QuadContains(const float x[4], const float y[4], float px, float py) {
  // The perimeter P0, P1, P3, P2.
  const float vx[4] = {x[0], x[1], x[3], x[2]};
  // The last two corners are swapped against the stored order so that the outline does not cross
  // itself.
  const float vy[4] = {y[0], y[1], y[3], y[2]};
  float polyX[4];
  float polyY[4];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    // Edges shorter than 0.0001 both ways are left out.
    if (std::fabs(vx[j] - vx[i]) < 0.0001f && std::fabs(vy[j] - vy[i]) < 0.0001f)
      continue;
    polyX[n] = vx[i];
    polyY[n] = vy[i];
    ++n;
  }
  // After short edges are dropped, a point or a line may be all that is left, and that contains
  // nothing.
  if (n < 3)
    return false;
  bool inside = false;
  // Counts the edges to the right of the point; an odd count means inside. For a box from (0, 0)
  // to (10, 4) and the point (3, 2), the edge at x 10 counts and the one at x 0 does not, so the
  // result is true. An edge is used only if its ends lie on different sides of py, which rules out
  // horizontal edges and so a division by zero.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    if ((polyY[i] > py) != (polyY[j] > py) &&
        px < (polyX[j] - polyX[i]) * (py - polyY[i]) / (polyY[j] - polyY[i]) + polyX[i])
      inside = !inside;
  }
  return inside;
}

// The order of the tests matters. An active hand tool is accepted before the key is compared, so
// any known kind answers then, unless flag bit 2 is set; such a comment goes on to the tool tests.
// After that the type must equal the handler's key, except under the "Replace" tool.
int CPDE_CommentAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return 0;
  const CFX_ByteString type = pAnnot->GetType();
  if (!IsKnownKind(type))
    return 0;
  IPDE_App* pApp = GetApp();
  if (pApp && pApp->IsHandToolActive() && !(pAnnot->GetFlags() & 2))
    return 1;
  if (!pApp || !pApp->GetCurrentTool())
    return 0;
  const CFX_ByteString tool = ToolName(pApp);
  if (type != m_Key && tool != "Replace")
    return 0;
  if (tool == "Annot")
    return 1;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  // Members of a group are reached only through the "Replace" tool, and only as its strikeout or
  // caret. The "Annot" tool has already been accepted above, so it still reaches grouped comments.
  if (pComment && (pComment->IsInGroup() || pComment->HasGroupMembers()))
    return tool == "Replace" && (type == "StrikeOut" || type == "Caret") ? 1 : 0;
  // Under a markup tool the kinds must agree: an underline does not answer while the "Highlight"
  // tool is current. "AreaHighlight" is accepted for whichever kind passed the key test.
  return tool == type || tool == "AreaHighlight" ? 1 : 0;
}

CReader_Annot* CPDE_CommentAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  // The caller owns the new object until it is handed back to ReleaseAnnot, which deletes it.
  return new CPDE_CommentAnnot(pPDFAnnot, pPage);
}

FX_RECT& CPDE_CommentAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // Cleared first, so that a missing annotation or view gives an empty rectangle and not the
  // caller's old values.
  rect = FX_RECT();
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot || !pPageView)
    return rect;
  const CFX_FloatRect r = pPDFAnnot->GetRect();
  // The argument order is left, right, bottom, top, unlike the order of the rectangle's own fields
  // elsewhere. The margin of 3 is added after the conversion, so it stays the same at every zoom.
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
  rect = annot::Inflated(rect, 3);
  return rect;
}

int CPDE_CommentAnnotHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  if (!pPageView || !pPDE)
    return 0;
  float px = 0;
  float py = 0;
  pPageView->DevicePointToPage(point.x, point.y, px, py);
  CPDF_Array* pQuads = pPDE->GetAnnotDict()->GetArray("QuadPoints");
  // Without quadrilaterals the point is not tested here at all and counts as a hit. An array too
  // short for even one quadrilateral gives the opposite answer.
  if (!pQuads)
    return 1;
  if (pQuads->GetCount() < 8)
    return 0;
  float x[4];
  float y[4];
  for (int i = 0; QuadAt(pQuads, i, x, y); ++i)
    if (MKA_QuadContains(x, y, px, py))
      return 1;
  return 0;
}

// Draws the appearance first and the selection marks over it, since the inversion works on pixels
// already there. It returns 0 only when something needed for drawing is missing; an unselected
// comment is finished after its appearance.
int CPDE_CommentAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                     CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                     int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  auto* pComment = dynamic_cast<CPDE_CommentAnnot*>(pAnnot);
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pComment || !pPDFPage || !pDevice || !pComment->GetPDFAnnot())
    return 0;
  pComment->GetPDFAnnot()->DrawAppearance(pPDFPage, pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  if (!pComment->IsSelected())
    return 1;
  IPDE_PEDocument* pDoc = pPage->GetDocument();
  const bool bFocus = pDoc && pDoc->GetFocusAnnot() == pAnnot;
  COLORREF color = 0;
  pComment->GetColor(color);
  // The XOR changes each colour channel, so the brush always differs from the comment's colour:
  // 0x00FFFF becomes 0x5AA5A5. It matters for the rectangle drawn when there are no
  // quadrilaterals.
  const COLORREF brush = color ^ 0x5A5A5A;
  CPDF_Array* pQuads = pComment->GetAnnotDict()->GetArray("QuadPoints");
  if (pQuads) {
    float x[4];
    float y[4];
    for (int i = 0; QuadAt(pQuads, i, x, y); ++i) {
      CFX_PathData path;
      path.MoveTo(x[0], y[0]);
      path.LineTo(x[1], y[1]);
      path.LineTo(x[3], y[3]);
      path.LineTo(x[2], y[2]);
      path.LineTo(x[0], y[0]);
      // The marked text is inverted; the brush's colour does not show.
      annot::DrawPathRop(pDevice, path, pMatrix, nullptr, brush, annot::R2_NOT);
      if (bFocus) {
        CFX_GraphStateData state;
        state.m_LineWidth = 1.0f;
        // The focus outline is transformed by hand and then drawn without a matrix, so its line
        // stays 1 device unit wide at any zoom. With the matrix passed along, the width would
        // scale as well.
        CFX_PathData device;
        for (int k : {0, 1, 3, 2, 0}) {
          float dx = x[k];
          float dy = y[k];
          if (pMatrix)
            pMatrix->TransformPoint(dx, dy);
          // Corner 0 comes up twice in the list. The point count tells the start of the path from
          // the closing line back to it.
          if (k == 0 && device.GetPointCount() == 0)
            device.MoveTo(dx, dy);
          else
            device.LineTo(dx, dy);
        }
        annot::DrawPathRop(pDevice, device, nullptr, &state, 0x0000FF, annot::R2_COPYPEN);
      }
    }
    return 1;
  }
  // The rectangle goes through the drawing's matrix, like the appearance.
  CFX_FloatRect r = pComment->GetAnnotRect();
  FX_RECT device;
  if (pMatrix) {
    pMatrix->TransformRect(r);
    // The transform may flip the vertical axis and leave top and bottom swapped, so the rectangle
    // is put in order before rounding.
    r.Normalize();
    device = r.GetClosestRect();
  } else if (pPageView) {
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
  } else {
    return 1;
  }
  DrawRectangle(pDevice, device, brush, 1, 1);
  if (bFocus)
    DrawRectangle(pDevice, device, 0x0000FF, 0, 1);
  return 1;
}

int CPDE_CommentAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                          const PDE_Point& point) {
  MKA_SetAnnotCursor(GetApp(), pPageView, 1);
  return CPDE_MarkupAnnotHandler::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

int CPDE_CommentAnnotHandler::OnSetFocus(CReader_Annot* pAnnot) {
  // The module may be absent, in which case only the base handling runs; its result is returned
  // either way.
  if (CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(GetApp(), nullptr))
    pModule->UpdatePropertyTools();
  return CPDE_MarkupAnnotHandler::OnSetFocus(pAnnot);
}

int CPDE_CommentAnnotHandler::OnKillFocus(CReader_Annot* pAnnot) {
  if (CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(GetApp(), nullptr))
    pModule->UpdatePropertyTools();
  return CPDE_MarkupAnnotHandler::OnKillFocus(pAnnot);
}

int CPDE_CommentAnnotHandler::IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) {
  (void)kindName;
  // Command 4 is not in the list, so it stays enabled like any number from 9 up.
  switch (nCommand) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
      return 0;
    default:
      return 1;
  }
}

CFX_WideString& CPDE_CommentAnnotHandler::GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) {
  (void)kindName;
  // The word follows the handler's key, not kindName. A key outside the list leaves it empty, and
  // the title is then just " Properties" with its leading space.
  const char* word = "";
  if (m_Key == "Underline")
    word = "Underline";
  else if (m_Key == "Highlight")
    word = "Hilight";
  else if (m_Key == "Squiggly")
    word = "Squiggly";
  else if (m_Key == "StrikeOut")
    word = "Strikethrogh";
  else if (m_Key == "Caret")
    word = "Caret";
  else if (m_Key == "Replace")
    word = "Replace";
  title = CFX_WideString::FromUTF8(word) + u" Properties";
  return title;
}
