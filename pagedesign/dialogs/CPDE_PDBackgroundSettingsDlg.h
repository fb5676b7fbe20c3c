#pragma once

// Add Background: composes a background for the open document (a solid
// colour or a page of an image or PDF file) with scale, rotation, opacity,
// appearance, position and page range, the live preview following every
// change, and named profiles. On OK it adds the background, or updates the
// one the document carries, as one undoable step. Opened through DoModal,
// which first looks for an existing background.

#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"
#include "pagedesign/dialogs/CPDE_PDProfileList.h"
#include "pagedesign/dialogs/CPDE_PD_HpperLinkCtrl.h"
#include "pagedesign/elements/CPDE_PD_BackgroundElement.h"
#include "pagedesign/preview/CPDE_PDBackgroundView.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "pagedesign/preview/IPDE_PDShowElementFilter.h"
#include "platform/ui/CDialogEx.h"

class CPDE_ColorButton;
class CPDE_PageDesignModule;
class CPDE_SliderCtrl;
class IPDE_PEDocument;
class QKeyEvent;
struct PDE_BackgroundProfile;

class CPDE_PDBackgroundSettingsDlg : public platform::CDialogEx, public IPDE_PDShowElementFilter {
 public:
  static constexpr UINT kTemplateId = 2518;
  enum : UINT {
    kProfiles = 2553, kDeleteProfile = 2554, kSaveProfile = 2555,
    kColorSource = 2523, kColor = 2524, kFileSource = 2525, kFileName = 2526, kBrowse = 2527,
    kPageNumber = 2529, kPageSpin = 2530, kAbsoluteScale = 2532, kAbsoluteSpin = 2533,
    kRotation = 2536, kRotationSpin = 2537, kSlider = 2539, kOpacity = 2540, kOpacitySpin = 2541,
    kRelativeScale = 2542, kRelativeSpin = 2543, kRelative = 2549, kOptionsLink = 2551, kShowPreview = 2552,
    kRangeLink = 2557, kPanelSlot = 2558,
    kPreviewGroup = 2544, kPreviewPage = 2546, kPreviewSpin = 2547, kPreview = 2548,
  };
  static constexpr int kCollapsePixels = 400;

  CPDE_PDBackgroundSettingsDlg(IPDE_PEDocument* pDoc, int mode, CPDE_PageDesignModule* pModule, QWidget* pOwner);
  ~CPDE_PDBackgroundSettingsDlg() override;

  int DoModal();

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Button 1 runs the OK handling; nothing else ends the dialog with OK.
  void OnOK() override {}
  void OnOKClicked();

  int ShowElement(CPDF_Annot* pAnnot) override { (void)pAnnot; return 1; }
  int ShowElementAt(CPDF_PageObject* pObj) override;

  int GetMode() const { return m_Mode; }
  _tagPDE_PD_BGSETTINGS& GetSettings() { return m_Element.GetSettings(); }
  CPDE_PD_DynamicPreview& GetPreview() { return m_Preview; }
  CPDE_PDBackgroundView& GetView() { return m_View; }
  CPDE_PDPositionAndRangeDlg& GetPanel() { return m_Panel; }
  CPDE_PDProfileList& GetProfiles() { return m_Profiles; }
  CPDE_PDNumberEdit& GetRotationEdit() { return m_RotationEdit; }
  CPDE_PDNumberEdit& GetOpacityEdit() { return m_OpacityEdit; }
  CPDE_PDNumberEdit& GetRelativeEdit() { return m_RelativeEdit; }
  CPDE_PDNumberEdit& GetAbsoluteEdit() { return m_AbsoluteEdit; }
  BOOL IsCollapsed() const { return m_bCollapsed; }
  int GetRangeAllPages() const { return m_RangeAllPages; }
  int GetRangeSubset() const { return m_RangeSubset; }
  PDE_BackgroundProfile MakeProfile() const;
  void LoadProfile(const PDE_BackgroundProfile& profile);

 private:
  void SetUpControls();
  void FillFromSettings();
  void ShowSource(bool file);
  void ApplyScaleMode(bool relative);
  void OnRelativeClicked();
  void OnRelativeChanged(bool leaving);
  void OnAbsoluteChanged(bool leaving);
  void OnRotationChanged(bool leaving);
  void OnOpacityChanged(bool leaving);
  void OnSliderMoved();
  void OnColor();
  void OnBrowse();
  void OnPageNumberChanged(bool leaving);
  void OnAppearanceOptions();
  void OnPageRange();
  void SetCollapsed(BOOL collapse);
  void OnProfileChosen();
  void ResetToDefaults();
  bool OnKey(QWidget* pTarget, QKeyEvent* pEvent);
  bool HasMultiPagePdf() const;
  void Repaint() { m_Preview.Redraw(0); }
  BOOL IsChecked(UINT id) const;
  void Enable(std::initializer_list<UINT> ids, BOOL enable);
  void Log(const char* text);

  CPDE_SliderCtrl* m_pSlider = nullptr;
  CPDE_ColorButton* m_pColorButton = nullptr;
  CPDE_PDPositionAndRangeDlg m_Panel;
  CPDE_PD_DynamicPreview m_Preview;
  int m_Mode;
  int m_bReady = 0;
  CPDE_PD_HpperLinkCtrl m_OptionsLink;
  CPDE_PD_HpperLinkCtrl m_RangeLink;
  CPDE_PDNumberEdit m_OpacityEdit;
  CPDE_PDNumberEdit m_RelativeEdit;
  CPDE_PDNumberEdit m_RotationEdit;
  CPDE_PDNumberEdit m_AbsoluteEdit;
  int m_RangeAllPages = 1;
  int m_RangeSubset = 0;
  CPDE_PDBackgroundView m_View;
  CPDE_PD_BackgroundElement m_Element;
  IPDE_PEDocument* m_pDocument;
  CPDE_PageDesignModule* m_pModule;
  CPDE_PDProfileList m_Profiles;
  BOOL m_bCollapsed = FALSE;
};
