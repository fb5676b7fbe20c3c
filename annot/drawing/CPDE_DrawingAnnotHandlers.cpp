#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"

#include "annot/drawing/CPDE_DrawingAnnotArrow.h"
#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotDistance.h"
#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

CPDE_DrawingAnnotHandlerBase::CPDE_DrawingAnnotHandlerBase(IPDE_App* pApp, const char* type,
                                                           const char* name, const char16_t* title,
                                                           std::initializer_list<const char*> tools)
    : CPDE_MarkupAnnotHandler(pApp), m_Type(type), m_Name(name), m_Title(title) {
  for (const char* tool : tools) m_Tools.emplace_back(tool);
}

CFX_ByteString CPDE_DrawingAnnotHandlerBase::CurrentToolName() {
  IPDE_Tool* pTool = GetApp() ? GetApp()->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool) pTool->GetName(name);
  return name;
}

bool CPDE_DrawingAnnotHandlerBase::IsOwnTool() {
  if (!GetApp() || !GetApp()->GetCurrentTool()) return false;
  const CFX_ByteString name = CurrentToolName();
  if (name == "Annot" || name == "Hand") return true;
  for (const CFX_ByteString& tool : m_Tools)
    if (name == tool) return true;
  return false;
}

int CPDE_DrawingAnnotHandlerBase::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  return IsOwnTool() ? 1 : 0;
}

int CPDE_DrawingAnnotHandlerBase::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  return IsOwnTool() ? 1 : 0;
}

FX_RECT& CPDE_DrawingAnnotHandlerBase::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView,
                                                   CReader_Annot* pAnnot) {
  rect = FX_RECT();
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot || !pPageView) return rect;
  const CFX_FloatRect r = pPDFAnnot->GetRect();
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
  rect = annot::Inflated(rect, 5);
  return rect;
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotRectangleAnnotHandler::CPDE_DrawingAnnotRectangleAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Square", "RectangleAnnotHandler", u"Rectange Properties",
                                   {"Rectangle"}) {}

CReader_Annot* CPDE_DrawingAnnotRectangleAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                                IPDE_PEPage* pPage) {
  return new CPDE_DrawingAnnotSquare(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotEllipseAnnotHandler::CPDE_DrawingAnnotEllipseAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Circle", "EllipseAnnotHandler", u"Oval Properties",
                                   {"Ellipse"}) {}

CReader_Annot* CPDE_DrawingAnnotEllipseAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                              IPDE_PEPage* pPage) {
  return new CPDE_DrawingAnnotCircle(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotLineAnnotHandler::CPDE_DrawingAnnotLineAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Line", "LineAnnotHandler", u"Line Properties",
                                   {"Line", "Arrow", "Distance"}) {}

CReader_Annot* CPDE_DrawingAnnotLineAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                           IPDE_PEPage* pPage) {
  CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  const CFX_ByteString intent = pDict ? pDict->GetString("IT") : CFX_ByteString();
  if (intent == "LineArrow") return new CPDE_DrawingAnnotArrow(pPDFAnnot, pPage);
  if (intent == "LineDimension") return new CPDE_DrawingAnnotDistance(pPDFAnnot, pPage);
  return new CPDE_DrawingAnnotLine(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotHandler::CPDE_DrawingAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Polygon", "PolygonAnnotHandler", u"Polygon Properties",
                                   {"Polygon", "Cloudy", "Area"}) {}

CReader_Annot* CPDE_DrawingAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  const CFX_ByteString tool = CurrentToolName();
  if (tool == "Cloudy") return new CPDE_DrawingAnnotCloudy(pPDFAnnot, pPage);
  if (tool == "Area") return new CPDE_DrawingAnnotArea(pPDFAnnot, pPage);
  return new CPDE_DrawingAnnotPolygon(pPDFAnnot, pPage);
}

CPDE_DrawingAnnotPolyLineAnnotHandler::CPDE_DrawingAnnotPolyLineAnnotHandler(IPDE_App* pApp)
    : CPDE_DrawingAnnotHandlerBase(pApp, "PolyLine", "PolyLineAnnotHandler", u"Polyline Properties",
                                   {"PolyLine", "Perimeter"}) {}

CReader_Annot* CPDE_DrawingAnnotPolyLineAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                               IPDE_PEPage* pPage) {
  if (CurrentToolName() == "Perimeter") return new CPDE_DrawingAnnotPerimeter(pPDFAnnot, pPage);
  return new CPDE_DrawingAnnotPolyLine(pPDFAnnot, pPage);
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotInkAnnotHandler::CPDE_DrawingAnnotInkAnnotHandler(IPDE_App* pApp,
                                                                   CPDE_DrawingAnnotModule* pModule)
    : CPDE_DrawingAnnotHandlerBase(pApp, "Ink", "InkAnnotHandler", u"Pencil Properties",
                                   {"Rubber"}),
      m_pModule(pModule) {}

int CPDE_DrawingAnnotInkAnnotHandler::PencilEnabled() {
  IReader_RegistryManager* pRegistry = GetApp() ? GetApp()->GetRegistryManager() : nullptr;
  return pRegistry ? pRegistry->GetInt(u"Annotation\\Ink", u"bEnable", 0) : 0;
}

int CPDE_DrawingAnnotInkAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  if (IsOwnTool()) return 1;
  return CurrentToolName() == "Pencil" && PencilEnabled() == 1 ? 1 : 0;
}

int CPDE_DrawingAnnotInkAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  if (!GetApp() || !GetApp()->GetCurrentTool()) return 0;
  const CFX_ByteString name = CurrentToolName();
  return name == "Annot" || name == "Hand" || (name == "Pencil" && PencilEnabled() == 1) ? 1 : 0;
}

CReader_Annot* CPDE_DrawingAnnotInkAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot,
                                                          IPDE_PEPage* pPage) {
  return new CPDE_DrawingAnnotInk(pPDFAnnot, pPage);
}

void CPDE_DrawingAnnotInkAnnotHandler::OnDelete(CReader_Annot* pAnnot) {
  DrawingTool_RemoveCurrentInk(pAnnot);
  CPDE_DrawingAnnotHandlerBase::OnDelete(pAnnot);
}

void CPDE_DrawingAnnotInkAnnotHandler::ReleaseAnnot(CReader_Annot* pAnnot) {
  DrawingTool_RemoveCurrentInk(pAnnot);
  delete pAnnot;
}
