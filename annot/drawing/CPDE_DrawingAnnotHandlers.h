#pragma once

// The annotation handlers of the drawn comments: one per subtype ("Square",
// "Circle", "Line", "Polygon", "PolyLine", "Ink"). Each makes the
// annotation objects of its subtype (polygons and polylines of the class
// the current tool asks for), takes mouse input while the select tool, the
// hand tool or one of its own tools is current, and otherwise behaves as
// the markup handler does.

#include <initializer_list>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotHandler.h"

class CPDE_DrawingAnnotHandlerBase : public CPDE_MarkupAnnotHandler {
 public:
  CPDE_DrawingAnnotHandlerBase(IPDE_App* pApp, const char* type, const char* name,
                               const char16_t* title, std::initializer_list<const char*> tools);

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 0;
  }
  int CanResize(const CFX_ByteString& kindName) override {
    (void)kindName;
    return 0;
  }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = m_Type; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Name; }
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  // "Rect" in device pixels grown by 5 on every side.
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title,
                                     const CFX_ByteString& kindName) override {
    (void)kindName;
    return title = m_Title;
  }

  // The current tool's name is one of the handler's tools ("Annot" and
  // "Hand" included).
  bool IsOwnTool();
  CFX_ByteString CurrentToolName();

 protected:
  CFX_ByteString m_Type;
  CFX_ByteString m_Name;
  CFX_WideString m_Title;
  std::vector<CFX_ByteString> m_Tools;
};

class CPDE_DrawingAnnotRectangleAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  explicit CPDE_DrawingAnnotRectangleAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

class CPDE_DrawingAnnotEllipseAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  explicit CPDE_DrawingAnnotEllipseAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

// Lines, arrows and distance lines (arrows by "IT" "LineArrow" or while
// the arrow tool makes them, distance lines by "LineDimension").
class CPDE_DrawingAnnotLineAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  explicit CPDE_DrawingAnnotLineAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

// Polygons: a cloud while the "Cloudy" tool is current, an area while the
// "Area" tool is.
class CPDE_DrawingAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  explicit CPDE_DrawingAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

// Polylines: a perimeter while the "Perimeter" tool is current.
class CPDE_DrawingAnnotPolyLineAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  explicit CPDE_DrawingAnnotPolyLineAnnotHandler(IPDE_App* pApp);
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
};

class CPDE_DrawingAnnotModule;

// Ink: the pencil tool takes part only while "Annotation\Ink" "bEnable"
// is 1. Deleted ink leaves the current-ink list.
class CPDE_DrawingAnnotInkAnnotHandler : public CPDE_DrawingAnnotHandlerBase {
 public:
  CPDE_DrawingAnnotInkAnnotHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule);
  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void OnDelete(CReader_Annot* pAnnot) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;

 private:
  int PencilEnabled();
  CPDE_DrawingAnnotModule* m_pModule;
};
