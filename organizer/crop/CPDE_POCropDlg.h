#pragma once

// "Crop Pages" (template 1588): the page with its crop, art, trim and
// bleed boxes, the margins of the selected box in pt, inch, cm, pc or mm,
// white-margin removal, and the pages to crop; OK writes the boxes into
// every chosen page under a progress window with Cancel. Opened by the
// organizer's crop command (the crop tool becomes current and shows the box
// on the page while the dialog is open) and by the crop tool itself.

#include <memory>

#include "organizer/CPDE_PODlg.h"
#include "organizer/crop/crop_margins.h"

class CPDE_CMDlg_NumberSpinEdit;
class CPDE_POCropPreviewer;
class CPDE_POCropToolHandler;
class CPDE_POUnitEdit;
class IPDE_Tool;
class QComboBox;
class QScrollBar;

class CPDE_POCropDlg : public CPDE_PODlg {
 public:
  // Timers (one-shot, 40 ms): the page range, a margin edit, the page
  // navigator.
  enum { kRangeTimer = 0, kMarginTimer = 1, kNavigatorTimer = 2 };

  // From the crop command: the selected pages (null or empty: the current
  // page); the crop tool becomes current while the dialog is open.
  CPDE_POCropDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>* pSelection);
  // From the crop tool: the rectangle (page space; negative coordinates
  // become 0) proposed as the crop box of the page.
  CPDE_POCropDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>* pSelection, CFX_FloatRect* pRect, int nPage);
  ~CPDE_POCropDlg() override;

  // Writes the boxes into the pages (zero-based), page after page, under a
  // progress window; a cancel keeps the pages done and says so.
  void ApplyCrop(const CFX_ArrayTemplate<int>& pages);
  void RefreshPreview();

  CropMarginTable& GetMargins() { return m_Margins; }
  CPDE_POUnitEdit* GetMarginEdit(int nSide) const { return m_pEdits[nSide].get(); }
  CPDE_CMDlg_NumberSpinEdit* GetNavigator() const { return m_pNavigator.get(); }
  CPDE_POCropPreviewer* GetPreviewer() const { return m_pPreviewer.get(); }
  QScrollBar* GetScrollBar() const { return m_pScroll; }
  const CFX_ArrayTemplate<int>& GetPageList() const { return m_Pages; }
  int GetCurrentPage() const { return m_nCurrentPage; }
  int IsCurrentPageInRange() const { return m_bCurrentInRange; }
  // The crop tool of the "PageOrganizer" module, null without it.
  CPDE_POCropToolHandler* GetCropTool() const;
  // A scroll code of the preview's scroll bar (SB_LINEDOWN ...).
  void OnVScroll(int nCode, int nPos);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnTimer(UINT_PTR id) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Init(const CFX_ArrayTemplate<int>* pSelection);
  QComboBox* Combo(UINT id) const;
  int ComboIndex(UINT id) const;
  bool IsChecked(UINT id) const;
  CFX_WideString Text(UINT nId) const;
  CPDF_Dictionary* PageDict(int nPage) const;
  // The page's MediaBox and boxes (scaled; the override stands for the
  // CropBox) and its rotation class.
  void ReadBoxes(int nPage, CFX_FloatRect* pMedia, CFX_FloatRect boxes[4], int* pClass, bool* pValid) const;
  void ApplyEditState(const MarginEditState& state);
  void EnableMarginEdits(bool bEnable);
  void OnMarginEdited(CPDE_CMDlg_NumberSpinEdit* pEdit);
  // The margin edit of the last change (all four with Constrain
  // Proportions) into the table.
  void TakeMarginEdit();
  void ShowToolRect();
  void RenderCurrent();
  void InvalidatePreview();
  void ReadPageRange();
  void OnPageRangeChanged();
  void OnSpinEditChanged(CPDE_CMDlg_NumberSpinEdit* pEdit);
  void OnShowAllBoxes();
  void OnBoxChanged();
  void OnUnitChanged();
  void OnApplyToChanged();
  void OnConstrainProportions();
  void OnRemoveWhiteMargins();
  void OnSetToZero();
  void ResetMarginsFromPage(int nPage);
  void SetMarginsToZero();
  void RestoreMargins(int nPage);

  CropMarginTable m_Margins;
  int m_nPageCount = 0;
  int m_nCurrentPage = 1;
  int m_bCurrentInRange = 1;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pNavigator;
  std::unique_ptr<CPDE_POUnitEdit> m_pEdits[4];
  CPDE_CMDlg_NumberSpinEdit* m_pLastChanged = nullptr;
  std::unique_ptr<CPDE_POCropPreviewer> m_pPreviewer;
  QScrollBar* m_pScroll = nullptr;
  // The rectangle that stands for the CropBox when the dialog starts.
  CFX_FloatRect* m_pOverride = nullptr;
  CFX_FloatRect m_OwnRect;
  int m_bShowAllBoxes = 1;
  IPDE_Tool* m_pPreviousTool = nullptr;
  int m_nLanguage = 0;
};
