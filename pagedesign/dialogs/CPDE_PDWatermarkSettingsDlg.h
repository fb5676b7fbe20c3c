#pragma once

// Add Watermark: composes a watermark for the open document (a text with
// its font, size, colour and underline, or a page of an image or PDF file)
// with scale, rotation, opacity, location, appearance, position and page
// range, the live preview following every change, and named profiles. On
// OK it adds the watermark, or updates the one the document carries, as one
// undoable step. Opened through DoModal, which first looks for an existing
// watermark.

#include <QPixmap>

#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"
#include "pagedesign/dialogs/CPDE_PDProfileList.h"
#include "pagedesign/dialogs/CPDE_PD_HpperLinkCtrl.h"
#include "pagedesign/elements/CPDE_PDWatermarkElement.h"
#include "pagedesign/preview/CPDE_PDWatermarkView.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "pagedesign/preview/IPDE_PDShowElementFilter.h"

class CPDE_ColorButton;
class CPDE_ComboBox;
class CPDE_PageDesignModule;
class CPDE_SliderCtrl;
class IPDE_PEDocument;
class QComboBox;
class QKeyEvent;
struct PDE_WatermarkProfile;

class CPDE_PDWatermarkSettingsDlg : public CPDE_DialogEx, public IPDE_PDShowElementFilter {
 public:
  static constexpr UINT kTemplateId = 2565;
  enum : UINT {
    kProfiles = 2611, kDeleteProfile = 2612, kSaveProfile = 2613,
    kTextSource = 2567, kTextBox = 2568, kFontBox = 2570, kSizeBox = 2572, kColor = 2573, kUnderline = 2574,
    kFileSource = 2575, kFileName = 2576, kBrowse = 2577, kPageNumber = 2579, kPageSpin = 2580,
    kAbsoluteScale = 2582, kAbsoluteSpin = 2583,
    kRotateMinus45 = 2586, kRotateNone = 2587, kRotate45 = 2588, kRotateCustom = 2589,
    kRotation = 2590, kRotationSpin = 2591, kSlider = 2593, kOpacity = 2594, kOpacitySpin = 2541,
    kRelative = 2596, kRelativeScale = 2597, kRelativeSpin = 2598, kBehind = 2600, kOnTop = 2601,
    kOptionsLink = 2609, kShowPreview = 2610, kPanelSlot = 2616, kRangeLink = 2615,
    kPreviewGroup = 2602, kPreviewPage = 2604, kPreviewSpin = 2605, kPreview = 2606,
  };
  // The dialog narrows by this many pixels (at 96 DPI) without its preview.
  static constexpr int kCollapsePixels = 460;
  // Results of DoModal beyond OK and Cancel.
  static constexpr int kDocumentGone = 8;

  CPDE_PDWatermarkSettingsDlg(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule, int mode, QWidget* pOwner);
  ~CPDE_PDWatermarkSettingsDlg() override;

  // Finds the document's watermark, asks about it, then runs the dialog.
  int DoModal();

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // IPDE_PDShowElementFilter: in Update mode the document's own watermark
  // is left out of the preview.
  int ShowElement(CPDF_Annot* pAnnot) override;
  int ShowElementAt(CPDF_PageObject* pObj) override;

  int GetMode() const { return m_Mode; }
  PDE_WARTEMARK_SETTINS& GetSettings() { return m_Element.GetSettings(); }
  CPDE_PD_DynamicPreview& GetPreview() { return m_Preview; }
  CPDE_PDWatermarkView& GetView() { return m_View; }
  CPDE_PDPositionAndRangeDlg& GetPanel() { return m_Panel; }
  CPDE_PDProfileList& GetProfiles() { return m_Profiles; }
  CPDE_PDNumberEdit& GetRotationEdit() { return m_RotationEdit; }
  CPDE_PDNumberEdit& GetOpacityEdit() { return m_OpacityEdit; }
  CPDE_PDNumberEdit& GetRelativeEdit() { return m_RelativeEdit; }
  CPDE_PDNumberEdit& GetAbsoluteEdit() { return m_AbsoluteEdit; }
  BOOL IsCollapsed() const { return m_bCollapsed; }
  // The profile of what the dialog shows now, and loading one.
  PDE_WatermarkProfile MakeProfile() const;
  void LoadProfile(const PDE_WatermarkProfile& profile);

 private:
  void SetUpControls();
  void FillFromSettings();
  void ShowTextSource();
  void ShowFileSource();
  void OnTextSourceClicked();
  void OnFileSourceClicked();
  void ApplyScaleMode(bool relative);
  void OnRelativeClicked();
  void OnRelativeChanged(bool leaving);
  void OnAbsoluteChanged(bool leaving);
  void OnSizeChosen();
  void OnSizeTyped();
  void OnSizeFocus(bool in);
  void SetRotation(float rotation);
  void CheckRotationRadio();
  void OnRotationChanged(bool leaving);
  void OnOpacityChanged(bool leaving);
  void OnSliderMoved();
  void OnBrowse();
  void OnPageNumberChanged(bool leaving);
  void OnColor();
  void OnUnderline();
  void SetOnTop(int onTop);
  void EnableLocation();
  void OnAppearanceOptions();
  void OnPageRange();
  void SetCollapsed(BOOL collapse);
  void OnProfileChosen();
  void ResetToDefaults();
  bool OnKey(QWidget* pTarget, QKeyEvent* pEvent);
  void SelectFont(const CFX_WideString& name);
  void ShowUnderlineImage();
  void Repaint() { m_Preview.Redraw(0); }
  CFX_WideString BoxText(UINT id) const;
  QComboBox* Combo(UINT id) const;
  BOOL IsChecked(UINT id) const;
  void Enable(std::initializer_list<UINT> ids, BOOL enable);

  CPDE_SliderCtrl* m_pSlider = nullptr;
  CPDE_ColorButton* m_pColorButton = nullptr;
  CPDE_ComboBox* m_pFontBox = nullptr;
  int m_Mode;
  int m_bReady = 0;
  CPDE_PDPositionAndRangeDlg m_Panel;
  _tagPDE_PD_PAGERANGE* m_pRange = nullptr;
  int m_PageCount = 0;
  CPDE_PD_DynamicPreview m_Preview;
  CPDE_PDWatermarkElement m_Element;
  CPDE_PDWatermarkView m_View;
  CPDE_PDNumberEdit m_RelativeEdit;
  CPDE_PDNumberEdit m_OpacityEdit;
  CPDE_PDNumberEdit m_RotationEdit;
  CPDE_PDNumberEdit m_AbsoluteEdit;
  CPDE_PD_HpperLinkCtrl m_OptionsLink;
  CPDE_PD_HpperLinkCtrl m_RangeLink;
  QPixmap m_UnderlineOn;
  QPixmap m_UnderlineOff;
  CPDE_PageDesignModule* m_pModule;
  IPDE_PEDocument* m_pDocument;
  CPDE_PDProfileList m_Profiles;
  BOOL m_bCollapsed = FALSE;
};
