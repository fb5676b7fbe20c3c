#pragma once

// The handler of signature widgets of dynamic XFA forms: no design mode, no
// own annotation objects, no hit test of its own. It draws the widgets'
// tint and focus feedback, validates a signed field or signs on a click and
// shows the signature context menus. A widget with an AcroForm signature
// field of the same full name works with that field.

#include <functional>

#include "api/IPDE_AnnotHandler.h"

class CFX_Matrix;
class CSG_Module;
class CSG_SignatureF;
class ISG_FieldUI;

// What the XFA layer tells of its widgets.
class ISG_XFAWidgetHandler {
 public:
  virtual ~ISG_XFAWidgetHandler() = default;
  // Bit 0 set when the layer takes input for the widget.
  virtual int TestWidget(void* pWidget) = 0;
  // The widget's rectangle in XFA page units; false without one.
  virtual bool GetWidgetRect(void* pWidget, CFX_FloatRect& rect) = 0;
  // The display matrix of the XFA page for a page rectangle in device
  // pixels and a rotation in quarter turns.
  virtual void GetPageMatrix(void* pXFAPage, const FX_RECT& pageRect, int nRotate, CFX_Matrix& matrix) = 0;
  virtual CFX_WideString GetFieldFullName(void* pWidget) = 0;
  // The name a new signature field of the widget gets.
  virtual CFX_WideString GetWidgetName(void* pWidget) { return GetFieldFullName(pWidget); }
  // The layout's pages, and the box of one: x and y as left and bottom,
  // x + width and y + height as right and top.
  virtual int CountLayoutPages() { return 0; }
  virtual CFX_FloatRect GetLayoutPageBox(int nIndex) {
    (void)nIndex;
    return CFX_FloatRect();
  }
  // The bounds of an XFA page (the units of GetWidgetRect, y growing
  // downwards); false without them.
  virtual bool GetPageBounds(void* pXFAPage, CFX_FloatRect& bounds) {
    (void)pXFAPage;
    (void)bounds;
    return false;
  }
  // Brings a rectangle (XFA page units) of the page into the XFA view.
  virtual void ShowRect(void* pXFAPage, const CFX_FloatRect& rect) {
    (void)pXFAPage;
    (void)rect;
  }
};

// The host's annotation object of an XFA widget.
class ISG_XFAAnnot {
 public:
  virtual ~ISG_XFAAnnot() = default;
  virtual void* GetXFAWidget() = 0;
};

class CSG_XFAAnnotHandler : public IPDE_AnnotHandler {
 public:
  using WidgetHandlerOf = std::function<ISG_XFAWidgetHandler*(IPDE_PEDocument*)>;

  explicit CSG_XFAAnnotHandler(CSG_Module* pModule) : m_pModule(pModule) {}

  // Where the XFA layer of a document is found (none by default: the
  // program has no XFA layer).
  void SetWidgetHandlerSource(WidgetHandlerOf source) { m_Source = std::move(source); }
  void SetFieldUI(ISG_FieldUI* pUI) { m_pFieldUI = pUI; }
  int IsPressed() const { return m_bPressed; }

  ISG_XFAWidgetHandler* GetXFAWidgetHandler(CReader_Annot* pAnnot);
  ISG_XFAWidgetHandler* GetXFAWidgetHandlerOf(IPDE_PEDocument* pDoc) { return pDoc && m_Source ? m_Source(pDoc) : nullptr; }
  // The layer's widget of the host's annotation, or null.
  static void* WidgetOf(CReader_Annot* pAnnot);
  // The widget's rectangle in its engine page's space (through the XFA
  // page's bounds); false when the layer has none.
  bool GetWidgetPageRect(CReader_Annot* pAnnot, CFX_FloatRect& rect);
  CSG_SignatureF* FindSignatureField(CReader_Annot* pAnnot);

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString&) override { return 0; }
  int CanMove(const CFX_ByteString&) override { return 0; }
  int CanResize(const CFX_ByteString&) override { return 0; }
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  CReader_Annot* NewAnnot(CPDF_Annot*, IPDE_PEPage*) override { return nullptr; }
  void ReleaseAnnot(CReader_Annot*) override {}
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView*, CReader_Annot*) override {
    rect = FX_RECT(0, 0, 0, 0);
    return rect;
  }
  int HitTest(IPDE_PageView*, CReader_Annot*, const PDE_Point&) override { return 0; }
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int DrawAppearance(IPDE_PageView*, HDC, CReader_Annot*, CFX_RenderDevice*, const CFX_Matrix*, int, int) override {
    return 0;
  }
  void OnMouseEnter(IPDE_PageView*, CReader_Annot*) override {}
  void OnMouseExit(IPDE_PageView*, CReader_Annot*) override {}
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, CReader_Annot*, UINT, short, const PDE_Point&) override { return 0; }
  int OnRButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  void OnSelected(CReader_Annot*) override {}
  void OnDeselected(CReader_Annot*) override {}
  int OnSetFocus(CReader_Annot*) override { return 0; }
  int OnKillFocus(CReader_Annot*) override { return 0; }
  int IsPopupShown(IPDE_PageView*, CReader_Annot*) override { return 0; }
  void ShowPopup(IPDE_PageView*, CReader_Annot*) override {}
  void HidePopup(IPDE_PageView*, CReader_Annot*) override {}
  int HitTestGrip(IPDE_PageView*, CReader_Annot*, const PDE_Point&) override { return 0; }
  int OnMoving(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&, int) override { return 0; }
  void OnResizing(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&, const PDE_Point&,
                  int) override {}
  void OnEndMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnEndResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void MoveToPage(IPDE_PageView*, IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnEndMoveToPage(IPDE_PageView*, CReader_Annot*, const CFX_FloatRect&, int) override {}
  int IsCommandEnabled(const CFX_ByteString&, int) override { return 0; }
  HMENU BuildContextMenu(const CFX_ByteString&) override { return nullptr; }
  void OnContextMenuCommand(PDE_Value, const CFX_ByteString&, int) override {}
  int CanCopy(const CFX_ByteString&) override { return 0; }
  int CanCut(const CFX_ByteString&) override { return 0; }
  int CanPaste(const CFX_ByteString&) override { return 0; }
  CXML_Element* CopyAnnot(CReader_Annot*) override { return nullptr; }
  CReader_Annot* PasteAnnot(CXML_Element*, IPDE_PEPage*, const CFX_FloatRect&) override { return nullptr; }
  int CanModify(IPDE_PEDocument*, const CFX_ByteString&) override { return 0; }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString&) override {
    title.Empty();
    return title;
  }

 private:
  int Accepts(CReader_Annot* pAnnot);

  CSG_Module* m_pModule;
  int m_bPressed = 0;
  WidgetHandlerOf m_Source;
  ISG_FieldUI* m_pFieldUI = nullptr;
};

// An XFA widget annotation with what signing needs of it: the module's XFA
// handler, the widget's layer, the widget, its page and document. `ok` when
// all are there.
struct SG_XFAWidgetRef {
  CSG_XFAAnnotHandler* handler = nullptr;
  ISG_XFAWidgetHandler* layer = nullptr;
  void* widget = nullptr;
  IPDE_PEPage* page = nullptr;
  IPDE_PEDocument* doc = nullptr;
  bool ok() const { return handler && layer && widget && page && doc; }
};
SG_XFAWidgetRef SG_ResolveXFAWidget(CSG_Module* pModule, CReader_Annot* pAnnot);
