/*
 * Builds a free-text annotation in a fixed order: dictionary, annotation object, default settings,
 * geometry, then font, text and appearance. The kind picks the registry section and one of three
 * geometry branches, which work in page space on a click point or a dragged rectangle. The line
 * height measured from the format's font sizes the boxes that a click makes. A null result means
 * that no document was reached or the page gave back no free-text object.
 */
#include "annot/freetext/freetext_create.h"

#include <cmath>

#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/freetext/freetext_geometry.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

// A kind that is neither typewriter nor call-out reads the text box section. These strings are
// lookup keys, so a changed one no longer finds settings stored under the old name.
const char16_t* SectionOf(int nKind) {
  switch (nKind) {
    case CPDE_FreeTextAnnot::kTypewriter:
      return u"Annotation\\Freetext\\TypeWriter";
    case CPDE_FreeTextAnnot::kCallout:
      return u"Annotation\\Freetext\\CallOut";
    default:
      return u"Annotation\\Freetext\\TextBox";
  }
}

const char16_t* SubjectOf(int nKind) {
  switch (nKind) {
    case CPDE_FreeTextAnnot::kTypewriter:
      return u"Typewritter";
    case CPDE_FreeTextAnnot::kCallout:
      return u"Callout";
    default:
      return u"TextBox";
  }
}

}  // namespace

// Each step passes null on to the next, so a missing view, page, document or application ends in
// the fallback of 20.
float FreeTextLineHeight(IPDE_PageView* pPageView, const FreeTextFormat& format) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  CPWL_FontMap* pMap = pApp && pPDFPage ? pApp->GetFontMap(pPDFPage->GetDocument()) : nullptr;
  // The format's font by name: its index is only known once typed with.
  int nIndex = pMap ? pMap->FindOrAddFont(format.fontName.UTF8Encode(), 1, 0, 1, 0, 0) : -1;
  if (nIndex < 0)
    nIndex = format.nFontIndex;
  CFX_Font* pFont = pMap ? pMap->GetFXFont(nIndex) : nullptr;
  if (!pFont)
    return 20.0f;
  // Ascent and descent count in thousandths of the font size, the descent normally negative: 750
  // and -250 at size 12 give 1000 * 12 * 0.001 = 12. A zero, negative or non-finite height would
  // collapse the click boxes, so it becomes 20 as well.
  const float h = (pFont->GetAscent() - pFont->GetDescent()) * format.fFontSize * 0.001f;
  return std::isfinite(h) && h > 0 ? h : 20.0f;
}

CPDE_FreeTextAnnot* CreateFreeTextAnnot(IPDE_PageView* pPageView, const PDE_Point& point, int nKind,
                                        const FreeTextFormat& format, const FX_RECT& rect,
                                        const CFX_WideString& text, int bCreating) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return nullptr;
  IPDE_App* pApp = pDoc->GetApp();
  IReader_RegistryManager* pRegistry = pApp ? pApp->GetRegistryManager() : nullptr;

  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "Annot");
  pDict->SetAtName("Subtype", "FreeText");
  // The intent goes into the dictionary before the page makes an object from it; a plain text box
  // gets no "IT".
  if (nKind == CPDE_FreeTextAnnot::kTypewriter)
    pDict->SetAtName("IT", "FreeTextTypewriter");
  else if (nKind == CPDE_FreeTextAnnot::kCallout)
    pDict->SetAtName("IT", "FreeTextCallout");
  auto* pAnnot = dynamic_cast<CPDE_FreeTextAnnot*>(pPage->AddAnnotFromDict(pDict, -1));
  if (!pAnnot)
    return nullptr;

  float px = 0;
  float py = 0;
  pPageView->DevicePointToPage(point.x, point.y, px, py);
  pAnnot->SetCreationDate(CPDE_DateTime());
  IPDE_DocView* pDocView = pPageView->GetDocView();
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  const int pageRotate = pPDFPage ? pPDFPage->GetPageRotation() * 90 : 0;
  // Both rotations are quarter turns made into degrees, and the sum wraps: a view at 270 on a page
  // at 180 gives 450 % 360 = 90. The boxes below depend on r being 0, 90, 180 or 270.
  const int r = ((pDocView ? pDocView->GetRotation() * 90 : 0) + pageRotate) % 360;
  pAnnot->SetRotate(r);
  pAnnot->SetFlags(4);
  // Hundredths of a unit, cut rather than rounded; SetDAFont gets them divided back, so 12.345 is
  // written as 12.34.
  const int s100 = static_cast<int>(format.fFontSize * 100);

  const CFX_WideString section = SectionOf(nKind);
  const bool bFramed = nKind != CPDE_FreeTextAnnot::kTypewriter;
  const bool bHasFill = bFramed ? MKA_ReadHasSetting(pRegistry, section, true) : false;
  const COLORREF fill = static_cast<COLORREF>(MKA_ReadFillColor(pRegistry, section, static_cast<int>(format.fillColor)));
  const COLORREF color = static_cast<COLORREF>(MKA_ReadColor(pRegistry, section, static_cast<int>(format.borderColor)));
  const int thickness = MKA_ReadThickness(pRegistry, section, 1);
  const int borderStyle = CPDE_FreeTextAnnot::LoadBorderStyle(pRegistry, section, 1);
  const int lineStart = MKA_ReadLineStart(pRegistry, section, 4);
  pAnnot->SetSubject(MKA_ReadSubject(pRegistry, section, SubjectOf(nKind)));
  CFX_WideString defaultAuthor;
  GetDefaultAuthor(defaultAuthor, pApp, nullptr);
  pAnnot->SetTitle(MKA_ReadAuthor(pDoc, pRegistry, section, defaultAuthor));
  pAnnot->SetOpacity(MKA_ReadOpacity(pRegistry, section, 100));

  const float h = FreeTextLineHeight(pPageView, format);
  const CFX_FloatRect P = pAnnot->GetPageBox();
  // A drag without width or without height counts as a click.
  const bool bRect = rect.right != rect.left && rect.bottom != rect.top;
  CFX_FloatRect dragged;
  if (bRect) {
    pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, dragged);
    // Device y runs down and page y runs up, and a rotated view can swap sides too, so the corners
    // may arrive in any order.
    dragged.Normalize();
  }
  if (nKind == CPDE_FreeTextAnnot::kTypewriter) {
    // Two units along the text and about one line across it, centred on the click. With r = 0, h =
    // 20 and a click at (100, 500) the box is left 99, bottom 489, right 101, top 510; at 90 or
    // 270 the axes change places.
    CFX_FloatRect box;
    if (r == 0 || r == 180)
      box = CFX_FloatRect(px - 1, py - h / 2 - 1, px + 1, py + h / 2);
    else if (r == 90 || r == 270)
      box = CFX_FloatRect(px - h / 2, py - 1, px + h / 2, py + 1);
    pAnnot->SetRect(ClampRectToBox(P, box, 0));
    // A typewriter has no border: its "DA" colour is its text's.
    pAnnot->WriteTextColor(format.textColor);
  } else {
    pAnnot->SetBorderWidth(thickness);
    // The second argument is the reverse of the fill setting: 1 means no fill.
    pAnnot->SetInteriorColor(fill, bHasFill ? 0 : 1);
    pAnnot->WriteTextColor(color);
    pAnnot->SetBorderStyleIndex(borderStyle);
    if (nKind == CPDE_FreeTextAnnot::kTextBox) {
      CFX_FloatRect box = dragged;
      if (!bRect) {
        // The box grows from the click in the reading direction: right at 0, up at 90, left at
        // 180, down at 270. With r = 0, h = 20 and a click at (100, 500) it spans x 98 to 201 and
        // y 490 to 510.
        switch (r) {
          case 0:
            box = CFX_FloatRect(px - 2, py - h / 2, px + 101, py + h / 2);
            break;
          case 90:
            box = CFX_FloatRect(px - h / 2, py - 1, px + h / 2, py + 101);
            break;
          case 180:
            box = CFX_FloatRect(px - 101, py - h / 2, px + 1, py + h / 2);
            break;
          case 270:
            box = CFX_FloatRect(px - h / 2, py - 101, px + h / 2, py + 1);
            break;
          default:
            box = CFX_FloatRect();
            break;
        }
      }
      // Clamping comes after CalcCalloutRect, so that the final rectangle is what stays on the
      // page, not just the text box.
      pAnnot->SetRect(ClampRectToBox(P, pAnnot->CalcCalloutRect(box, 0), 0));
    } else {
      pAnnot->SetLineStartStyle(lineStart);
      CFX_FloatRect P1 = P;
      // The one-unit inset keeps box and line start off the page edge: on a page from 0 to 612, a
      // click at x = 0 starts the line at x = 1.
      P1.Deflate(1, 1);
      const CFX_FloatRect box = ClampRectToBox(P1, dragged, 0);
      const CFX_PointF s = ClampPointToRect(P1, CFX_PointF(px, py));
      CFX_PointF knee;
      CFX_PointF end;
      // Needs the clamped point and box; joined to the unclamped ones, the line would miss a box
      // that was moved back onto the page.
      ComputeCalloutJoin(s, box, knee, end, pAnnot->GetCalloutJoinMargin());
      pAnnot->SetCalloutLine3(s, knee, end);
      pAnnot->SetRectWithMinimum(pAnnot->CalcCalloutRect(box, 0));
      const CFX_FloatRect R = pAnnot->GetAnnotRect();
      // The fringe is the distance from each side of the annotation rectangle to the text box,
      // measured against the rectangle read back after setting. If R spans x 50 to 300 and the box
      // x 150 to 290, left is 100 and right is 10.
      pAnnot->SetFringe(CFX_FloatRect(box.left - R.left, box.bottom - R.bottom, R.right - box.right, R.top - box.top));
    }
  }
  pAnnot->SetCreating(bCreating);
  pAnnot->SetDAFont(format.fontName.UTF8Encode(), s100 / 100.0f);
  pAnnot->SetAlignment(format.nAlign);
  pAnnot->SetContentsText(text);
  // Comes last, when geometry, colours, font, alignment and text are all in place; a property set
  // after this would need another update.
  pAnnot->UpdateAppearance(text.IsEmpty() ? 0 : 1, nullptr);
  pDoc->SetModified();
  return pAnnot;
}
