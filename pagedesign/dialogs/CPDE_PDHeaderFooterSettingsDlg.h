#pragma once

// Add Header and Footer: six texts (left, centre and right of header and
// footer) with page-number, date and Bates macros, their font, size and
// colour, the four margins in the user's unit, shrink and fixed print, a
// page range, a split live preview and named profiles. On a document it
// adds the headers and footers (or updates the existing ones) as one
// undoable step; in its Bates form it only collects the settings of a
// batch run, which the caller reads after OK.

#include <QPixmap>

#include <memory>

#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "pagedesign/dialogs/CPDE_PDProfileList.h"
#include "pagedesign/dialogs/CPDE_PD_HpperLinkCtrl.h"
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"
#include "pagedesign/preview/CPDE_PDHeaderFooterView.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "pagedesign/preview/IPDE_PDShowElementFilter.h"
#include "platform/ui/CDialogEx.h"

class CPDE_ColorButton;
class CPDE_ComboBox;
class CPDE_PageDesignModule;
class CPDF_Document;
class IPDE_PEDocument;
class QPlainTextEdit;
struct PDE_HeaderFooterProfile;

class CPDE_PDHeaderFooterSettingsDlg : public platform::CDialogEx, public IPDE_PDShowElementFilter {
 public:
  static constexpr UINT kTemplateId = 2632;
  enum : UINT {
    kProfiles = 2633, kDeleteProfile = 2691, kSaveProfile = 2692,
    kFontBox = 2634, kSizeBox = 2635, kColor = 2636, kUnderline = 2637, kMarginGroup = 2679,
    kTop = 2639, kTopSpin = 2681, kLeft = 2640, kLeftSpin = 2685, kBottom = 2641, kBottomSpin = 2683,
    kRight = 2642, kRightSpin = 2687, kOptionsLink = 2643,
    kHeaderLeft = 2644, kHeaderCenter = 2645, kHeaderRight = 2646,
    kFooterLeft = 2647, kFooterCenter = 2648, kFooterRight = 2649,
    kShowPreview = 2650, kInsertPage = 2651, kInsertBates = 2652, kInsertDate = 2653,
    kFormatLink = 2654, kRangeLink = 2655,
    kPreviewGroup = 2688, kPreviewLabel = 2689, kPreviewPage = 2656, kPreviewSpin = 2690, kPreview = 2657,
  };
  // The dialog shortens by this many pixels (at 96 DPI) without its preview.
  static constexpr int kCollapsePixels = 340;

  // On a document: adds (update 0) or updates (update 1) its headers and
  // footers on OK.
  CPDE_PDHeaderFooterSettingsDlg(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule, int update, QWidget* pOwner);
  // The batch forms: the settings only, previewed on an open document or a
  // parsed file.
  CPDE_PDHeaderFooterSettingsDlg(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule, QWidget* pOwner);
  CPDE_PDHeaderFooterSettingsDlg(CPDF_Document* pDoc, CPDE_PageDesignModule* pModule, QWidget* pOwner);
  ~CPDE_PDHeaderFooterSettingsDlg() override;

  // Finds existing headers and footers (not in the Bates form), asks about
  // them and runs the dialog: 1 OK, 2 Cancel, 0 abandoned.
  virtual int DoModal(int bates);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  int ShowElement(CPDF_Annot* pAnnot) override;
  int ShowElementAt(CPDF_PageObject* pObj) override;

  // The settings the dialog edits (what a batch caller reads after OK).
  _tagPDE_PD_HAFSETTINGS& GetSettings() { return *m_pSettings; }
  int GetUpdate() const { return m_Update; }
  int IsBates() const { return m_bBates; }
  CPDE_PD_DynamicPreview& GetPreview() { return *m_pPreview; }
  CPDE_PDProfileList& GetProfiles() { return m_Profiles; }
  CPDE_PDNumberEdit& GetMargin(UINT id);
  float GetMinPageWidth() const { return m_MinWidth; }
  float GetMinPageHeight() const { return m_MinHeight; }
  int GetAllPages() const { return m_AllPages; }
  int GetOddEven() const { return m_OddEven; }
  BOOL IsCollapsed() const { return m_bCollapsed; }
  // The display unit of the margins (0 points, 1 inches, 3 centimetres,
  // 4 picas) and its name.
  int GetDisplayUnit() const;
  CFX_WideString GetUnitName() const;
  PDE_HeaderFooterProfile MakeProfile();
  void LoadProfile(const PDE_HeaderFooterProfile& profile);

 private:
  CPDE_PDHeaderFooterSettingsDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);
  void Init();
  void ComputeMinPageSize();
  void Refresh(bool reset);
  void ApplyShrink();
  float UserUnit() const;
  void OnMarginChanged(UINT id);
  void OnMarginSpin(UINT id, int step);
  void OnSizeTyped();
  void OnColor();
  void OnUnderline();
  void OnTextChanged(UINT id);
  QPlainTextEdit* Box(UINT id) const;
  UINT InsertionTarget() const;
  void InsertMacro(const CFX_WideString& macro, bool replaceSelection);
  void OnFormat();
  void OnAppearance();
  void OnPageRange();
  void ShowInsertButton();
  void SetCollapsed(BOOL collapse);
  void OnProfileChosen();
  void ShowUnderlineImage();
  void SelectFont(const CFX_WideString& name);
  void Redraw(int erase = 0) { m_pPreview->Redraw(erase); }

  CPDE_PD_HpperLinkCtrl m_FormatLink;
  CPDE_PD_HpperLinkCtrl m_OptionsLink;
  CPDE_PD_HpperLinkCtrl m_RangeLink;
  CPDE_ColorButton* m_pColorButton = nullptr;
  CPDE_PDNumberEdit m_TopEdit;
  CPDE_PDNumberEdit m_LeftEdit;
  CPDE_PDNumberEdit m_RightEdit;
  CPDE_PDNumberEdit m_BottomEdit;
  CPDE_ComboBox* m_pFontBox = nullptr;
  int m_Update = 0;
  std::unique_ptr<CPDE_PD_DynamicPreview> m_pPreview;
  UINT m_LastTextBox = kHeaderLeft;
  IPDE_PEDocument* m_pDocument = nullptr;
  CPDF_Document* m_pPDFDocument = nullptr;
  std::unique_ptr<CPDE_PDHeaderFooterElement> m_pElement;
  std::unique_ptr<_tagPDE_PD_HAFSETTINGS> m_pOwnSettings;
  _tagPDE_PD_HAFSETTINGS* m_pSettings = nullptr;
  std::unique_ptr<CPDE_PDHeaderFooterView> m_pView;
  int m_bReady = 0;
  int m_bBates = 0;
  QPixmap m_UnderlineOn;
  QPixmap m_UnderlineOff;
  float m_MinWidth = 0;
  float m_MinHeight = 0;
  CPDE_PageDesignModule* m_pModule;
  int m_AllPages = 1;
  int m_OddEven = 0;
  CFX_WideString m_OddEvenText;
  CPDE_PDProfileList m_Profiles;
  BOOL m_bCollapsed = FALSE;
};
