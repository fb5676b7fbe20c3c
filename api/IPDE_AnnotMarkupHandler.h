#pragma once

// The comment service of the markup module, kept by the annotation handler
// manager (IPDE_Annot::SetMarkupHandler): which annotations are comments,
// comment groups and their heads, whether a comment takes input, and what
// the format tools do to all selected comments.

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

class CReader_Annot;
class CXML_Element;

class IPDE_AnnotMarkupHandler {
 public:
  virtual int IsMarkupAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  // The group head of a member, null for a reply, else the comment itself.
  virtual CReader_Annot* GetGroupHead(CReader_Annot* pAnnot) { (void)pAnnot; return nullptr; }
  virtual int CountGroupMembers(CReader_Annot* pHead) { (void)pHead; return 0; }
  // 0-based.
  virtual CReader_Annot* GetGroupMember(CReader_Annot* pHead, int index) { (void)pHead; (void)index; return nullptr; }
  virtual int IsReserved4() { return 0; }
  virtual int RefreshFocusProperties(IPDE_DocView* pDocView) { (void)pDocView; return 0; }
  virtual void OnPopupFocus(CReader_Annot* pAnnot, int bFocused) { (void)pAnnot; (void)bFocused; }
  // Links pasted replies and groups again: the clipboard records and the
  // annotations made from them, in the same order.
  virtual void RelinkPastedGroup(const CFX_ArrayTemplate<CXML_Element*>& records,
                                 const CFX_ArrayTemplate<CReader_Annot*>& pasted) { (void)records; (void)pasted; }
  virtual int ImportFDF(const CFX_WideString& path) { (void)path; return 0; }
  // Zero for replies: the manager neither draws them nor routes input to them.
  virtual int IsAnnotShown(CReader_Annot* pAnnot) { (void)pAnnot; return 1; }
  virtual void OnReserved10(PDE_Value value) { (void)value; }
  virtual int CanSetAsDefault(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual void OnSetAsDefault(int nFlags, int nCode) { (void)nFlags; (void)nCode; }
  virtual void SetOpacity(int nPercent) { (void)nPercent; }
  virtual void SetFillColor(COLORREF color, int nValue) { (void)color; (void)nValue; }
  virtual void SetBorderColor(COLORREF color, int bFlag) { (void)color; (void)bFlag; }
  virtual void ApplyPanelLineStart() {}
  virtual void ApplyPanelLineEnd() {}
  virtual void ApplyPanelDash(CReader_Annot* pAnnot, int nDash) { (void)pAnnot; (void)nDash; }
  virtual void SyncFormatPanel(int nModel, int nPreset, CReader_Annot* pAnnot, int bApply) { (void)nModel; (void)nPreset; (void)pAnnot; (void)bApply; }
  virtual void ApplyPanelLineStyle() {}
  virtual void SetBorderWidth(int nWidth) { (void)nWidth; }
  // -1 when no preset matches.
  virtual int FindPresetIndex(int nModel, int nHint) { (void)nModel; (void)nHint; return -1; }
  virtual void SelectPresetItem(int nModel, int index) { (void)nModel; (void)index; }
  virtual void UpdateFormatPanel() {}
  virtual ~IPDE_AnnotMarkupHandler() = default;
};
