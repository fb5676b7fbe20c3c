#pragma once

// The handler of signature widgets: the forms module hands it every call for
// a widget whose field is a signature. It decides whether the widget takes
// input (the tool, the document and the field's state) and passes the calls
// to the filler (drawing, mouse, focus outside design) and the designer
// (selecting, moving, resizing, copying, deleting while the select tool is
// current). It also hears of every form change and then removes the user's
// own signatures, which the change has made stale.

#include <memory>

#include "api/IBF_FormNotify.h"
#include "api/IPDE_AnnotHandler.h"
#include "platform/win_window_types.h"

class CBF_Widget;
class CFX_RenderDevice;
class CSG_Designer;
class CSG_Filler;
class CSG_Module;
class CSG_SignatureF;
class IPDE_PEDocument;
struct CSG_SignatureField;

namespace sigfield {

// The signature field object of a signature widget in its document's list
// (made for the widget's control on first use); null for other annotations.
CSG_SignatureF* FindSignatureOfAnnot(CSG_Module* pModule, CReader_Annot* pAnnot);
// The field has a value prepared for signing (a signer chosen) that is not
// signed yet.
int IsReadyToSign(CSG_SignatureF* pField);
// The verification entry of the field, or null.
CSG_SignatureField* FindVerifyEntry(CSG_Module* pModule, CSG_SignatureF* pField);
// The field's small status icon (unsigned, ready, not verified, or the
// verification's).
CFX_DIBitmap* GetStatusIcon(CSG_Module* pModule, CSG_SignatureF* pField, int bLarge);
// The annotation's rectangle in the page view's pixels.
FX_RECT DeviceRectOf(IPDE_PageView* pPageView, CReader_Annot* pAnnot);
// Repaints the page rectangle, grown by 4 pixels with bInflate, in the page
// view, or without one in every view of the page's document that shows it.
void InvalidatePageRect(IPDE_PEPage* pPage, IPDE_PageView* pPageView, const CFX_FloatRect& rect, int bInflate);
// The page's "Rotate" in 0-359.
int PageRotation(IPDE_PEPage* pPage);
// The widget object of the annotation (the forms module's), or null.
CBF_Widget* WidgetOf(CReader_Annot* pAnnot);
// "%s" of the text replaced by the name.
CFX_WideString FormatName(const CFX_WideString& text, const CFX_WideString& name);
// The name of the current tool ("" for none).
CFX_ByteString CurrentToolName(IPDE_App* pApp);
// A text of the signature strings.
CFX_WideString LoadSigString(IPDE_App* pApp, UINT nId);

// A one-pixel solid outline of the rectangle (COLORREF colour).
void DrawRectOutline(const FX_RECT& rect, COLORREF color, CFX_RenderDevice* pDevice);
void DrawRectOutlineArgb(const FX_RECT& rect, FX_ARGB argb, CFX_RenderDevice* pDevice);
// The field highlight: a light translucent blue.
void FillFieldHighlight(const FX_RECT& rect, CFX_RenderDevice* pDevice);
int FloatsNearlyEqual(float a, float b);
int RectsNearlyEqual(const CFX_FloatRect& a, const CFX_FloatRect& b);

// The field's value carries a FieldMDP reference and no DocMDP one.
int HasFieldLock(CSG_SignatureF* pField);
// The field has no lock while some signature widget of the document has.
int IsOtherFieldLocking(IPDE_PEDocument* pDoc, CSG_SignatureF* pField);
// The field's verified signature is the user's own and no other field's
// lock keeps it.
int ShouldDropOwnSignature(CSG_Module* pModule, CSG_SignatureF* pField);

}  // namespace sigfield

class CSG_AnnotHandler : public IPDE_AnnotHandler, public IBF_FormNotify {
 public:
  explicit CSG_AnnotHandler(CSG_Module* pModule);
  ~CSG_AnnotHandler() override;
  CSG_AnnotHandler(const CSG_AnnotHandler&) = delete;
  CSG_AnnotHandler& operator=(const CSG_AnnotHandler&) = delete;

  CSG_Module* GetModule() const { return m_pModule; }
  // The signature user interface the handlers call (not owned; null until
  // one is installed: then clicks and menus do nothing).
  void SetFieldUI(class ISG_FieldUI* pUI) { m_pFieldUI = pUI; }
  class ISG_FieldUI* GetFieldUI() const { return m_pFieldUI; }
  CSG_Filler* GetFiller() const { return m_pFiller.get(); }
  CSG_Designer* GetDesigner() const { return m_pDesigner.get(); }
  // Some selected widget's field is signed (or, with bReady, ready to sign).
  int HasProtectedSelection(IPDE_PEDocument* pDoc, int bReady);

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override;
  int CanMove(const CFX_ByteString& kindName) override;
  int CanResize(const CFX_ByteString& kindName) override;
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int DrawAppearance(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                     const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnCreate(CReader_Annot* pAnnot) override;
  void OnLoad(CReader_Annot* pAnnot) override;
  void OnDelete(CReader_Annot* pAnnot) override;
  void OnRelease(CReader_Annot* pAnnot) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                   const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  void OnSelected(CReader_Annot* pAnnot) override;
  void OnDeselected(CReader_Annot* pAnnot) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  int IsPopupShown(IPDE_PageView*, CReader_Annot*) override { return 0; }
  void ShowPopup(IPDE_PageView*, CReader_Annot*) override {}
  void HidePopup(IPDE_PageView*, CReader_Annot*) override {}
  void OnPageOpen(IPDE_PageView*, CReader_Annot*) override {}
  void OnPageClose(IPDE_PageView*, CReader_Annot*) override {}
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnMoving(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&, int) override { return 0; }
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& release) override;
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {}
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point&) override {}
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override;
  HMENU BuildContextMenu(const CFX_ByteString& kindName) override;
  void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) override;
  int CanCopy(const CFX_ByteString& kindName) override;
  int CanCut(const CFX_ByteString& kindName) override;
  int CanPaste(const CFX_ByteString& kindName) override;
  CXML_Element* CopyAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override;
  int CanDelete(CReader_Annot* pAnnot) override;
  int CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override;

  // IBF_FormNotify:
  void OnFormChanged(CBF_InterForm* pForm) override;

 private:
  CSG_Module* m_pModule;
  std::unique_ptr<CSG_Filler> m_pFiller;
  std::unique_ptr<CSG_Designer> m_pDesigner;
  class ISG_FieldUI* m_pFieldUI = nullptr;
};
