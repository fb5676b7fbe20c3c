#pragma once

// The "Apperance" page of the Properties box for the selected comments:
// border width and style (solid, six dash styles, two cloud intensities),
// colour and fill colour, line endings, opacity (edit and slider) and the
// caption flag, each row shown only when every selected comment supports
// it. Edits go to every selected comment through the data control, in one
// undo step "Change Annotations Properties"; a slider drag changes the
// comments live and is recorded once, when the slider lets go of the focus.

#include <QPointer>

#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotDataControl.h"
#include "api/IPropertyBox.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"

class CPDE_ColorButton;
class CPDE_MarkupAnnotComboBox;
class CPDE_MarkupAnnotSliderCtrl;
class QComboBox;

class CPDE_MarkupAnnotPropertyAppearance : public CPDE_PageDialog, public IRP_PropertyPage {
 public:
  static constexpr UINT kTemplate = 2470;
  static constexpr UINT kWidthEdit = 2472;
  static constexpr UINT kWidthSpin = 2473;
  static constexpr UINT kDefaultButton = 2488;
  static constexpr UINT kStyleList = 2475;
  static constexpr UINT kColorButton = 2477;
  static constexpr UINT kFillButton = 2479;
  static constexpr UINT kStartList = 2481;
  static constexpr UINT kEndList = 2483;
  static constexpr UINT kOpacityEdit = 2485;
  static constexpr UINT kOpacitySlider = 2486;
  static constexpr UINT kCaptionCheck = 2487;
  // Item order of the line-ending lists, as line-ending codes.
  static constexpr int kEndingOrder[10] = {0, 4, 5, 7, 8, 6, 3, 2, 1, 9};

  CPDE_MarkupAnnotPropertyAppearance(IPDE_App* pApp, void* pUnused);
  ~CPDE_MarkupAnnotPropertyAppearance() override;

  // IRP_PropertyPage:
  void SetContext(IPropertyBox* pBox) override { m_pBox = pBox; }
  void GetCaption(CFX_WideString& caption) override { caption = u"Apperance"; }
  void GetName(CFX_WideString& name) override { name = u"Appearance"; }
  int GetOrder() override { return 0; }
  int IsApplicable(int nKind, IRP_PropertySource* pSource) override;
  void UpdatePage() override;
  HWND GetHwnd() override { return IsCreated() ? GetSafeHwnd() : nullptr; }
  int GetPageSize(int& nWidth, int& nHeight) override;
  int CreatePage(HWND hParent) override;
  int CanDeactivate() override { return 1; }
  void ApplyLanguage() override;

  int GetMask() const { return m_nMask; }
  CPDE_MarkupAnnotSliderCtrl* GetSlider() const { return m_pSlider; }
  CPDE_MarkupAnnotComboBox* GetStyleList() const { return m_pStyleList; }
  QComboBox* GetEndingList(bool bStart) const;
  // The rows' edits, applied as the user makes them (the page's own
  // controls call these; tests too).
  void ApplyWidth(int nWidth);
  void ApplyStyleItem(int nItem);
  void ApplyColor(bool bFill, COLORREF color);
  void ApplyEndingItem(bool bStart, int nItem);
  void ApplyOpacity(int nOpacity);
  void ApplyCaption(int bCaption);
  void ApplyAsDefaults();

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  IPDE_PEDocument* Document();
  // Every row shown or hidden by the mask and stacked from the top.
  void LayoutRows();
  void FillValues(CPDE_MarkupAnnotDataControl& control);
  void OnSliderMoved(int value);
  void DrawDefaultButton(const DRAWITEMSTRUCT* pItem);
  template <typename Fn>
  void Apply(Fn fn);

  IPropertyBox* m_pBox = nullptr;
  CPDE_MarkupAnnotSliderCtrl* m_pSlider = nullptr;
  CPDE_MarkupAnnotComboBox* m_pStyleList = nullptr;
  CPDE_ColorButton* m_pColorButton = nullptr;
  CPDE_ColorButton* m_pFillButton = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nMask = 0x3FFF;
  int m_bInitialised = 0;
  int m_bReentry = 0;
  CPDE_MarkupAnnotDashPattern m_DashStyles[6];
  CPDE_MarkupAnnotDataControl::SnapshotMap m_OldOpacities;
};
