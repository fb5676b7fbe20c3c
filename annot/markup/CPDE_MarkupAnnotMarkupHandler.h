#pragma once

// The markup module's comment-wide handler: the annotation framework asks
// it which annotations are comments, which comments form a group and which
// is its head, whether a comment takes input, what a focused popup note
// changes, how pasted replies are linked again, and it applies the format
// tools' changes to every selected comment. Other modules add listeners
// through its IPDE_MarkupAnnotHandler face.

#include <vector>

#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_MarkupAnnotHandler.h"

class CPDE_MarkupAnnotEventHandlerMgr;

class CPDE_MarkupAnnotMarkupHandler : public IPDE_AnnotMarkupHandler, public IPDE_MarkupAnnotHandler {
 public:
  explicit CPDE_MarkupAnnotMarkupHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  ~CPDE_MarkupAnnotMarkupHandler() override = default;

  void SetEventHandlerMgr(CPDE_MarkupAnnotEventHandlerMgr* pMgr) { m_pEventMgr = pMgr; }

  // IPDE_AnnotMarkupHandler:
  int IsMarkupAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* GetGroupHead(CReader_Annot* pAnnot) override;
  int CountGroupMembers(CReader_Annot* pHead) override;
  CReader_Annot* GetGroupMember(CReader_Annot* pHead, int index) override;
  int RefreshFocusProperties(IPDE_DocView* pDocView) override;
  void OnPopupFocus(CReader_Annot* pAnnot, int bFocused) override;
  void RelinkPastedGroup(const CFX_ArrayTemplate<CXML_Element*>& records,
                         const CFX_ArrayTemplate<CReader_Annot*>& pasted) override;
  int ImportFDF(const CFX_WideString& path) override;
  int IsAnnotShown(CReader_Annot* pAnnot) override;
  int CanSetAsDefault(IPDE_PEDocument* pDoc) override;
  void OnSetAsDefault(int nFlags, int nCode) override;
  void SetOpacity(int nPercent) override;
  void SetFillColor(COLORREF color, int nValue) override;
  void SetBorderColor(COLORREF color, int bFlag) override;
  void ApplyPanelLineStart() override;
  void ApplyPanelLineEnd() override;
  void ApplyPanelDash(CReader_Annot* pAnnot, int nDash) override;
  void SyncFormatPanel(int nModel, int nPreset, CReader_Annot* pAnnot, int bApply) override;
  void ApplyPanelLineStyle() override;
  void SetBorderWidth(int nWidth) override;
  int FindPresetIndex(int nModel, int nHint) override;
  void SelectPresetItem(int nModel, int index) override;
  void UpdateFormatPanel() override;

  // IPDE_MarkupAnnotHandler:
  int AddNotify(IPDE_MarkupAnnotHandlerNotify* pNotify) override;
  int RemoveNotify(IPDE_MarkupAnnotHandlerNotify* pNotify) override;

  // The subtypes counted as comments.
  static bool IsMarkupSubtype(const CFX_ByteString& subtype);

 private:
  // The appliers of the panel's presets by model.
  void ApplyPreset(int nModel, int nPreset);
  void ApplyDrawingPreset(int nPreset);
  void ApplyPencilPreset(int nPreset);
  void ApplyTypewriterPreset(int nPreset);
  void ApplyHighlightPreset(int nPreset);
  void ApplyLinePreset(int nPreset);
  void ApplyIconPreset(int nModel, int nPreset);
  int CurrentPresetItem(int nModel);
  void TellIconChanged(int nIcon);
  void SetModified();

  IPDE_App* m_pApp;
  CPDE_MarkupAnnotEventHandlerMgr* m_pEventMgr = nullptr;
  std::vector<IPDE_MarkupAnnotHandlerNotify*> m_Notifies;
};
