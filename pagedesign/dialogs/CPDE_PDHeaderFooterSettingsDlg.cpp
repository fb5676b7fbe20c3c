/*
 * Edits the header and footer settings with a live preview. The dialog works on one settings
 * object through m_pSettings, which belongs either to a page element or to the dialog itself, and
 * m_pView draws the preview from that same object. DoModal settles adding or updating before the
 * window opens, and OnInitDialog fills the controls while m_bReady is still 0. After that,
 * commands and spin messages change the settings and redraw. Margins are stored in points and
 * shown in the user's unit. OnOK checks the result and lets the element, if there is one, change
 * the document.
 */
#include "pagedesign/dialogs/CPDE_PDHeaderFooterSettingsDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/dialogs/common/CPDE_CMDlg_FilterEdit.h"
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "app/dialogs/controls/CPDE_DialogBase.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/CPDE_HF_AppOptDlg.h"
#include "pagedesign/dialogs/CPDE_HF_PageNumDataFormatDlg.h"
#include "pagedesign/dialogs/CPDE_PDBatesNumberingOptDlg.h"
#include "pagedesign/dialogs/CPDE_PDExistElementDlg.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/dialogs/profile_formats.h"
#include "pagedesign/dialogs/source_settings_dialogs.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kAddCaption = 4442, kUpdateCaption = 4508, kMarginCaption = 4544, kKindText = 6175,
               kNoneFoundText = 4512, kEmptyText = 4530, kInvalidRangeText = 6181, kNoneText = 4542;
// Indexed by m_OddEven. A profile stores the loaded text, not the index, and LoadProfile finds the
// index again by comparing texts.
constexpr UINT kOddEvenTexts[] = {4411, 4417, 4418};
constexpr UINT kUnderlineOnImage = 613, kUnderlineOffImage = 614;
// The order is also that of the six texts in a profile: header left, center, right, then footer
// left, center, right.
constexpr UINT kTextBoxes[] = {2644, 2645, 2646, 2647, 2648, 2649};

// Relies on the six box ids being consecutive.
bool IsTextBox(UINT id) { return id >= 2644 && id <= 2649; }

// The settings' text of a text box.
CFX_WideString& SlotOf(_tagPDE_PD_HAFSETTINGS& s, UINT id) {
  // The result is a reference, so callers assign straight into the settings. Any id other than the
  // first five gives the footer's right text, so the id must be checked before the call.
  switch (id) {
    case 2644: return s.m_HeaderLeft;
    case 2645: return s.m_HeaderCenter;
    case 2646: return s.m_HeaderRight;
    case 2647: return s.m_FooterLeft;
    case 2648: return s.m_FooterCenter;
    default: return s.m_FooterRight;
  }
}

}  // namespace

// The other constructors delegate here first. Init cannot run at this point, because it needs the
// settings and the preview, which those constructors set up afterwards.
CPDE_PDHeaderFooterSettingsDlg::CPDE_PDHeaderFooterSettingsDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner),
      m_TopEdit(pModule),
      m_LeftEdit(pModule),
      m_RightEdit(pModule),
      m_BottomEdit(pModule),
      m_pModule(pModule),
      m_Profiles(pModule, PDE_ProfileKind::HeaderFooter) {}

// The form that changes the document. m_pSettings points into m_pElement, so the element must stay
// alive as long as the settings are used; OnOK then calls Add or Update on it.
CPDE_PDHeaderFooterSettingsDlg::CPDE_PDHeaderFooterSettingsDlg(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule,
                                                               int update, QWidget* pOwner)
    : CPDE_PDHeaderFooterSettingsDlg(pModule, pOwner) {
  m_Update = update ? 1 : 0;
  m_pDocument = pDoc;
  m_pPDFDocument = pDoc ? pDoc->GetPDFDocument() : nullptr;
  m_pElement = std::make_unique<CPDE_PDHeaderFooterElement>(pDoc, pModule ? pModule->GetUIMgr() : nullptr);
  m_pSettings = &m_pElement->GetSettings();
  m_pPreview = std::make_unique<CPDE_PD_DynamicPreview>(pDoc, pModule);
  Init();
}

// The form without an element: DoModal skips the search for an existing one, OnOK ends the dialog
// without touching the document, and the chosen values stay in the dialog's own settings.
CPDE_PDHeaderFooterSettingsDlg::CPDE_PDHeaderFooterSettingsDlg(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule,
                                                               QWidget* pOwner)
    : CPDE_PDHeaderFooterSettingsDlg(pModule, pOwner) {
  m_pDocument = pDoc;
  m_pPDFDocument = pDoc ? pDoc->GetPDFDocument() : nullptr;
  m_pOwnSettings = std::make_unique<_tagPDE_PD_HAFSETTINGS>(pModule);
  m_pSettings = m_pOwnSettings.get();
  m_pPreview = std::make_unique<CPDE_PD_DynamicPreview>(pDoc, pModule);
  Init();
}

// Like the form above, for a PDF document that has no editor document; page sizes and preview come
// from the PDF document alone.
CPDE_PDHeaderFooterSettingsDlg::CPDE_PDHeaderFooterSettingsDlg(CPDF_Document* pDoc, CPDE_PageDesignModule* pModule,
                                                               QWidget* pOwner)
    : CPDE_PDHeaderFooterSettingsDlg(pModule, pOwner) {
  m_pPDFDocument = pDoc;
  m_pOwnSettings = std::make_unique<_tagPDE_PD_HAFSETTINGS>(pModule);
  m_pSettings = m_pOwnSettings.get();
  m_pPreview = std::make_unique<CPDE_PD_DynamicPreview>(pDoc, pModule);
  Init();
}

CPDE_PDHeaderFooterSettingsDlg::~CPDE_PDHeaderFooterSettingsDlg() = default;

// Each public form calls this last, since the view takes m_pSettings and the preview control comes
// from m_pPreview. The factories are registered here, before the window and its controls are set
// up.
void CPDE_PDHeaderFooterSettingsDlg::Init() {
  m_pView = std::make_unique<CPDE_PDHeaderFooterView>(m_pSettings, m_pModule ? m_pModule->GetApp() : nullptr);
  SetControlFactory(kFormatLink, m_FormatLink.Factory());
  SetControlFactory(kOptionsLink, m_OptionsLink.Factory());
  SetControlFactory(kRangeLink, m_RangeLink.Factory());
  SetControlFactory(kColor, CPDE_ColorButton::Factory(&m_pColorButton));
  SetControlFactory(kFontBox, CPDE_ComboBox::Factory(&m_pFontBox));
  SetControlFactory(kTop, m_TopEdit.Factory());
  SetControlFactory(kLeft, m_LeftEdit.Factory());
  SetControlFactory(kRight, m_RightEdit.Factory());
  SetControlFactory(kBottom, m_BottomEdit.Factory());
  SetControlFactory(kPreview, m_pPreview->Factory());
  m_Profiles.Attach(this, kProfiles, kDeleteProfile);
}

CPDE_PDNumberEdit& CPDE_PDHeaderFooterSettingsDlg::GetMargin(UINT id) {
  switch (id) {
    case kTop: return m_TopEdit;
    case kLeft: return m_LeftEdit;
    case kRight: return m_RightEdit;
    default: return m_BottomEdit;
  }
}

// Turns the application's unit type into the unit code that PointsToUnit and UnitToPoints take: 0
// stays 0, 2 becomes 3, 3 becomes 4, and everything else, a missing application included, becomes
// 1.
int CPDE_PDHeaderFooterSettingsDlg::GetDisplayUnit() const {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  switch (pApp ? pApp->GetUnitType() : 1) {
    case 0: return 0;
    case 2: return 3;
    case 3: return 4;
    default: return 1;
  }
}

CFX_WideString CPDE_PDHeaderFooterSettingsDlg::GetUnitName() const {
  const int unit = GetDisplayUnit();
  // Chosen by the converted unit code, not by the application's unit type, so 3 here is the
  // application's 2.
  const UINT text = unit == 0 ? 4416 : unit == 3 ? 4420 : unit == 4 ? 5267 : 4398;
  return m_pModule ? m_pModule->LoadText(text) : CFX_WideString();
}

// The user unit of the page now in the preview, so the result can change with the preview page. A
// missing page or a value that is not positive counts as 1, the PDF default, which keeps the
// margin conversions usable.
float CPDE_PDHeaderFooterSettingsDlg::UserUnit() const {
  CPDE_PDPreviewPage* pSnapshot = m_pPreview ? m_pPreview->GetPreviewPage() : nullptr;
  CPDF_Page* pPage = pSnapshot ? pSnapshot->GetPage() : nullptr;
  const float unit = pPage ? pPage->GetUserUnit() : 1;
  return unit > 0 ? unit : 1;
}

// ---- Opening --------------------------------------------------------------

void CPDE_PDHeaderFooterSettingsDlg::ComputeMinPageSize() {
  // Width and height are minimized separately and may come from different pages: pages of 612 x
  // 792 and 792 x 612 give 612 x 612. Margins held to these sizes fit the smallest page. Every
  // page is loaded, so the cost grows with the document; with no loadable page both stay 0.
  m_MinWidth = m_MinHeight = 0;
  const int count = m_pPDFDocument ? m_pPDFDocument->GetPageCount() : 0;
  bool first = true;
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* pDict = m_pPDFDocument->GetPage(i);
    CPDF_Page page;
    // A page that does not load is left out and does not count as size 0.
    if (!pDict || !page.Load(m_pPDFDocument, pDict, FALSE)) continue;
    CFX_FloatRect box;
    GetDisplayedPageBox(&page, &box);
    // The absolute values also cope with a box whose edges are stored the other way round.
    const float w = std::fabs(box.right - box.left), h = std::fabs(box.top - box.bottom);
    m_MinWidth = first ? w : std::min(m_MinWidth, w);
    m_MinHeight = first ? h : std::min(m_MinHeight, h);
    first = false;
  }
}

// Looks for an existing header and footer first, because the answer decides m_Update, which the
// caption, the preview and OnOK depend on. The search is skipped for Bates numbering and for the
// forms without an element. Besides the dialog's own result it can return IDCANCEL or 0 without
// ever opening the window.
int CPDE_PDHeaderFooterSettingsDlg::DoModal(int bates) {
  if (m_pElement && m_pDocument && !bates) {
    const int found = m_pElement->Find(nullptr, FALSE);
    if (found == kPDE_FindCancelled) return IDCANCEL;
    if (found == kPDE_FindFound && !m_Update) {
      CPDE_PDExistElementDlg prompt(m_pModule, this);
      prompt.SetKind(m_pModule ? m_pModule->LoadText(kKindText) : CFX_WideString());
      const int answer = prompt.DoModal();
      if (answer == IDOK) {
        m_Update = 1;
      } else if (answer == IDCANCEL) {
        m_Update = 0;
        // Add New starts from a reset element, not from what the search left in it.
        m_pElement->Reset();
      } else {
        return 0;
      }
    } else if (found == kPDE_FindNotFound && m_Update) {
      if (PageDesignMessage(m_pModule, kNoneFoundText, MB_YESNO | MB_ICONQUESTION) != IDYES) return IDCANCEL;
      m_Update = 0;
    }
  }
  m_bBates = bates ? 1 : 0;
  // Page number formats from 5 up count as Bates here; OnFormat tests the same bound to choose the
  // insert button.
  if (m_bBates) m_pSettings->m_PageNumberFormat = 5;
  ComputeMinPageSize();
  return platform::CDialogEx::DoModal();
}

BOOL CPDE_PDHeaderFooterSettingsDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  dialog_base::AttachScrollBars(pApp, this);
  // A dialog created without DoModal (the batch caller's own run) still
  // knows its pages.
  if (m_MinWidth <= 0 && m_MinHeight <= 0) ComputeMinPageSize();
  ShowInsertButton();
  SetWindowText(m_pModule ? m_pModule->LoadText(m_Update ? kUpdateCaption : kAddCaption) : CFX_WideString());
  FillFontList(m_pModule, m_pFontBox);
  if (auto* pSizes = qobject_cast<QComboBox*>(GetDlgItem(kSizeBox))) {
    FillSizeList(pSizes);
    // textEdited comes from the user's typing and not from setText, so OnSizeTyped can rewrite the
    // line without calling itself again.
    if (QLineEdit* pLine = pSizes->lineEdit()) connect(pLine, &QLineEdit::textEdited, this, [this] { OnSizeTyped(); });
  }
  for (auto [spin, box] : {std::pair{kPreviewSpin, kPreviewPage}, {kTopSpin, kTop}, {kLeftSpin, kLeft},
                           {kBottomSpin, kBottom}, {kRightSpin, kRight}})
    SetSpinBuddy(this, spin, GetDlgItem(box));
  m_pPreview->SetSplitView(1);
  m_pPreview->SetElementFilter(this);
  m_pPreview->PreSubclassWindow();
  // Preview pages count from 0, while the page box shows them from 1.
  m_pPreview->SetPage(0);
  m_pPreview->AddPostDraw(m_pView.get());
  SetDlgItemInt(kPreviewPage, 1);
  for (UINT id : {kTop, kBottom}) {
    GetMargin(id).SetInputMode(CPDE_PDNumberEdit::kDecimalInput);
    GetMargin(id).SetRange(0, m_MinHeight);
  }
  for (UINT id : {kLeft, kRight}) {
    GetMargin(id).SetInputMode(CPDE_PDNumberEdit::kDecimalInput);
    GetMargin(id).SetRange(0, m_MinWidth);
  }
  m_LastTextBox = kHeaderLeft;
  m_UnderlineOn = LoadPageDesignBitmap(kUnderlineOnImage);
  m_UnderlineOff = LoadPageDesignBitmap(kUnderlineOffImage);
  if (auto* pButton = qobject_cast<QPushButton*>(GetDlgItem(kUnderline)); pButton && !m_UnderlineOff.isNull())
    pButton->setIcon(QIcon(m_UnderlineOff));
  if (m_pModule && m_pModule->IsHeaderFooterPreviewHidden())
    SetCollapsed(TRUE);
  else
    CheckDlgButton(kShowPreview, platform::BST_CHECKED);
  // Filling the controls raises change notifications. With m_bReady still 0 the text and margin
  // handlers ignore them, so the settings are not written back from half-filled boxes.
  Refresh(false);
  m_bReady = 1;
  // The six text boxes take every character (no excluded ones) and show the
  // edits' own context menu.
  for (UINT id : kTextBoxes) CPDE_CMDlg_MultiLineFilterEdit::Attach(Box(id), pApp);
  for (UINT id : kTextBoxes) NotifyKillFocus(this, id);
  // PreviewPageChanged also runs when the page box loses focus, which needs this notification.
  NotifyKillFocus(this, kPreviewPage);
  m_Profiles.Fill();
  TranslatePageDesignDialog(m_pModule, this);
  return TRUE;
}

// ---- Refresh and shrink ---------------------------------------------------------

void CPDE_PDHeaderFooterSettingsDlg::ApplyShrink() {
  // Gives the preview page the shrink matrix of the settings, or takes an earlier one away when
  // shrinking is off. The matrix belongs to the page on show, so this must run again after the
  // preview changes its page.
  CPDE_PDPreviewPage* pSnapshot = m_pPreview->GetPreviewPage();
  if (!pSnapshot) return;
  if (m_pSettings->m_Shrink && pSnapshot->GetPage()) {
    CFX_Matrix matrix;
    m_pSettings->GetShrinkMatrix(matrix, pSnapshot->GetPage());
    pSnapshot->SetExtraMatrix(&matrix);
  } else {
    pSnapshot->SetExtraMatrix(nullptr);
  }
}

// Takes the first entry that begins with the name, ignoring case, so "Arial" also accepts "Arial
// Black" if that comes first in the list. An empty or unknown name selects the first entry.
void CPDE_PDHeaderFooterSettingsDlg::SelectFont(const CFX_WideString& name) {
  if (!m_pFontBox) return;
  const QString text = platform::ToQString(name);
  for (int i = 0; i < m_pFontBox->count(); ++i) {
    if (!text.isEmpty() && m_pFontBox->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
      m_pFontBox->setCurrentIndex(i);
      return;
    }
  }
  m_pFontBox->setCurrentIndex(0);
}

void CPDE_PDHeaderFooterSettingsDlg::ShowUnderlineImage() {
  if (auto* pButton = qobject_cast<QPushButton*>(GetDlgItem(kUnderline))) {
    const QPixmap& image = m_pSettings->m_Underline ? m_UnderlineOn : m_UnderlineOff;
    if (!image.isNull()) pButton->setIcon(QIcon(image));
  }
}

// Writes the settings into the controls; with reset true the settings go back to their defaults
// first. Callers keep m_bReady at 0 meanwhile. The unit caption is filled in just at the opening.
void CPDE_PDHeaderFooterSettingsDlg::Refresh(bool reset) {
  _tagPDE_PD_HAFSETTINGS& s = *m_pSettings;
  if (reset) s.Reset(m_pModule);
  const int pages = m_pPreview->GetPageCount();
  // Moves the preview to the first page the range selects, so the user sees a page that will carry
  // the texts. If the range selects none, the preview stays where it is.
  for (int i = 0; i < pages; ++i) {
    if (!s.m_PageRange.Contains(i)) continue;
    SetDlgItemInt(kPreviewPage, i + 1);
    m_pPreview->SetPage(i);
    if (s.m_Shrink && !m_Update) ApplyShrink();
    break;
  }
  for (UINT id : kTextBoxes) SetDlgItemText(id, SlotOf(s, id));
  if (!reset) {
    CFX_WideString caption = m_pModule ? m_pModule->LoadText(kMarginCaption) : CFX_WideString();
    const int at = caption.Find(u"%s");
    if (at >= 0) caption = caption.Left(at) + GetUnitName() + caption.Mid(at + 2);
    SetDlgItemText(kMarginGroup, caption);
  }
  const int unit = GetDisplayUnit();
  // Read after SetPage, because the user unit comes from the preview page.
  const float uu = UserUnit();
  m_TopEdit.SetValue(PointsToUnit(s.m_TopMargin, uu, unit));
  m_LeftEdit.SetValue(PointsToUnit(s.m_LeftMargin, uu, unit));
  m_RightEdit.SetValue(PointsToUnit(s.m_RightMargin, uu, unit));
  m_BottomEdit.SetValue(PointsToUnit(s.m_BottomMargin, uu, unit));
  if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
  SelectFont(s.m_FontName);
  // The box shows whole sizes: 10.5 appears as 10, while the settings keep 10.5.
  SetDlgItemInt(kSizeBox, static_cast<int>(s.m_FontSize));
  if (!reset) ShowUnderlineImage();
}

// ---- Margins -----------------------------------------------------------------

void CPDE_PDHeaderFooterSettingsDlg::OnMarginChanged(UINT id) {
  // Holds a typed margin to the room the opposite margin leaves on the smallest page, then stores
  // it in points. The arithmetic before the conversion is in the display unit.
  if (!m_bReady) return;
  const bool vertical = id == kTop || id == kBottom;
  const UINT otherId = id == kTop ? kBottom : id == kBottom ? kTop : id == kLeft ? kRight : kLeft;
  const int unit = GetDisplayUnit();
  const float uu = UserUnit();
  const double extent = PointsToUnit(vertical ? m_MinHeight : m_MinWidth, uu, unit);
  CPDE_PDNumberEdit& box = GetMargin(id);
  double v = box.TypedValue();
  const double o = GetMargin(otherId).GetValue();
  // Adding 5 before the cut to hundredths lets the limit exceed the free room by up to 0.05. An
  // extent of 11 with an opposite margin of 0.5 gives trunc(1055) / 100 = 10.55, so a typed 12
  // becomes 10.55.
  const double limit = std::trunc((extent - o) * 100 + 5) / 100;
  if (v < 0) {
    v = 0;
    box.SetValue(0);
  } else if (v > limit) {
    v = limit;
    // The box may show the limit even when it lies past its range.
    box.SetMaximum(std::max(box.GetMaximum(), limit));
    box.SetValue(static_cast<float>(limit));
  }
  const float points = UnitToPoints(static_cast<float>(v), uu, unit);
  float& stored = id == kTop ? m_pSettings->m_TopMargin : id == kBottom ? m_pSettings->m_BottomMargin
                  : id == kLeft ? m_pSettings->m_LeftMargin : m_pSettings->m_RightMargin;
  // The tolerance absorbs the rounding of the unit conversion; an unchanged margin causes no
  // redraw.
  if (std::fabs(points - stored) <= 0.0001f) return;
  GetMargin(otherId).SetMaximum(extent - v);
  stored = points;
  // Top and bottom margins are followed by a new shrink matrix; left and right ones are not.
  if (vertical && !m_Update) ApplyShrink();
  Redraw();
}

void CPDE_PDHeaderFooterSettingsDlg::OnMarginSpin(UINT id, int step) {
  const bool vertical = id == kTop || id == kBottom;
  const UINT otherId = id == kTop ? kBottom : id == kBottom ? kTop : id == kLeft ? kRight : kLeft;
  const int unit = GetDisplayUnit();
  const float uu = UserUnit();
  const double extent = PointsToUnit(vertical ? m_MinHeight : m_MinWidth, uu, unit);
  CPDE_PDNumberEdit& box = GetMargin(id);
  const double o = GetMargin(otherId).GetValue();
  // One step is a tenth of the display unit, and a positive step lowers the value: 0.5 with step
  // -1 gives (5 + 1) / 10 = 0.6. The inner maximum keeps the upper bound from falling below 0,
  // which std::clamp does not allow.
  const double v = std::clamp((box.GetValue() * 10.0 - step) / 10, 0.0, std::max(0.0, extent - o));
  float& stored = id == kTop ? m_pSettings->m_TopMargin : id == kBottom ? m_pSettings->m_BottomMargin
                  : id == kLeft ? m_pSettings->m_LeftMargin : m_pSettings->m_RightMargin;
  // Stored first: the box's change notification then finds nothing new.
  stored = UnitToPoints(static_cast<float>(v), uu, unit);
  box.SetValue(static_cast<float>(v));
  GetMargin(otherId).SetMaximum(extent - v);
  if (vertical && !m_Update) ApplyShrink();
  Redraw();
}

// ---- Font, colour, texts --------------------------------------------------------

void CPDE_PDHeaderFooterSettingsDlg::OnSizeTyped() {
  if (!m_bReady) return;
  auto* pSizes = qobject_cast<QComboBox*>(GetDlgItem(kSizeBox));
  QLineEdit* pLine = pSizes ? pSizes->lineEdit() : nullptr;
  if (!pLine) return;
  bool number = false;
  int value = pLine->text().trimmed().toInt(&number);
  // Text that is not a whole positive number, such as an emptied box, "0" or "12.5", is replaced
  // by 8 at once, so the settings never receive a size from it that is zero or negative.
  if (!number || value <= 0) value = 8;
  pLine->setText(QString::number(value));
  pLine->setCursorPosition(static_cast<int>(pLine->text().size()));
  m_pSettings->m_FontSize = static_cast<float>(value);
  Redraw();
}

void CPDE_PDHeaderFooterSettingsDlg::OnColor() {
  if (ChooseButtonColor(m_pModule, this, m_pColorButton, &m_pSettings->m_Color)) Redraw();
}

void CPDE_PDHeaderFooterSettingsDlg::OnUnderline() {
  m_pSettings->m_Underline = m_pSettings->m_Underline ? 0 : 1;
  ShowUnderlineImage();
  Redraw();
}

QPlainTextEdit* CPDE_PDHeaderFooterSettingsDlg::Box(UINT id) const {
  return qobject_cast<QPlainTextEdit*>(GetDlgItem(id));
}

void CPDE_PDHeaderFooterSettingsDlg::OnTextChanged(UINT id) {
  // Without this test, filling the boxes by code would write the settings again and redraw for
  // each box.
  if (!m_bReady) return;
  SlotOf(*m_pSettings, id) = GetDlgItemText(id);
  Redraw();
}

// The text box that has the focus wins. When a click on an insert button has taken the focus, the
// box remembered by EN_SETFOCUS is used, and the header's left box if that one is not usable. A
// focus in another window is ignored.
UINT CPDE_PDHeaderFooterSettingsDlg::InsertionTarget() const {
  if (QWidget* pFocus = QApplication::focusWidget(); pFocus && pFocus->window() == this) {
    const UINT id = GetDlgCtrlID(pFocus);
    if (IsTextBox(id)) return id;
  }
  return IsTextBox(m_LastTextBox) && GetDlgItem(m_LastTextBox) ? m_LastTextBox : static_cast<UINT>(kHeaderLeft);
}

// Puts a macro into the target box, in place of the selection or in front of it. With "abcdef",
// "cd" selected and "XY" inserted, replacing gives "abXYef" with the caret at 4; otherwise the
// result is "abXYcdef" with the caret at 6, behind the old selection.
void CPDE_PDHeaderFooterSettingsDlg::InsertMacro(const CFX_WideString& macro, bool replaceSelection) {
  const UINT id = InsertionTarget();
  QPlainTextEdit* pBox = Box(id);
  if (!pBox) return;
  QTextCursor cursor = pBox->textCursor();
  const int start = cursor.selectionStart(), end = cursor.selectionEnd();
  QString text = pBox->toPlainText();
  const QString inserted = platform::ToQString(macro);
  int caret = 0;
  if (replaceSelection) {
    text = text.left(start) + inserted + text.mid(end);
    caret = start + static_cast<int>(inserted.size());
  } else {
    text.insert(start, inserted);
    caret = end + static_cast<int>(inserted.size());
  }
  SetDlgItemText(id, platform::FromQString(text));
  pBox->setFocus();
  // The cursor is fetched again because the whole text was replaced, and its position is held to
  // the length the box really has now.
  cursor = pBox->textCursor();
  cursor.setPosition(std::min(caret, static_cast<int>(pBox->toPlainText().size())));
  pBox->setTextCursor(cursor);
  pBox->ensureCursorVisible();
  m_LastTextBox = id;
  // Copied here as well, so the settings are right before the redraw even if the box's change
  // notification did not store the text.
  SlotOf(*m_pSettings, id) = GetDlgItemText(id);
  Redraw();
}

// ---- Format, appearance, range ---------------------------------------------------

void CPDE_PDHeaderFooterSettingsDlg::ShowInsertButton() {
  const bool bates = m_bBates != 0;
  if (QWidget* pPage = GetDlgItem(kInsertPage)) pPage->setVisible(!bates);
  if (QWidget* pBates = GetDlgItem(kInsertBates)) pBates->setVisible(bates);
}

void CPDE_PDHeaderFooterSettingsDlg::OnFormat() {
  // The dialog edits its own copies of the three values, and they are taken over together after
  // OK, so Cancel changes nothing.
  CPDE_HF_PageNumDataFormatDlg dialog(m_pModule, m_bBates, this);
  dialog.SetDateFormat(m_pSettings->m_DateFormat);
  dialog.SetPageNumberFormat(m_pSettings->m_PageNumberFormat);
  dialog.SetPageNumberOffset(m_pSettings->m_PageNumberOffset);
  if (dialog.DoModal() != IDOK) return;
  m_pSettings->m_DateFormat = dialog.GetDateFormat();
  m_pSettings->m_PageNumberFormat = dialog.GetPageNumberFormat();
  m_pSettings->m_PageNumberOffset = dialog.GetPageNumberOffset();
  // The insert button follows the format just chosen, not m_bBates, so choosing a format of 5 or
  // more switches to the Bates button.
  const bool bates = m_pSettings->m_PageNumberFormat >= 5;
  if (QWidget* pPage = GetDlgItem(kInsertPage)) pPage->setVisible(!bates);
  if (QWidget* pBates = GetDlgItem(kInsertBates)) pBates->setVisible(bates);
  Redraw();
}

void CPDE_PDHeaderFooterSettingsDlg::OnAppearance() {
  CPDE_HF_AppOptDlg dialog(m_pModule, this);
  dialog.SetFlags(m_pSettings->m_Shrink, m_pSettings->m_FixedPrint);
  // Passes 0 when an update starts from settings that already shrink the page, otherwise 1.
  dialog.SetShrinkAllowed(m_Update && m_pSettings->m_Shrink ? 0 : 1);
  if (dialog.DoModal() != IDOK) return;
  // A new shrink choice needs a new matrix and a redraw; the fixed-print flag is just stored.
  if (dialog.m_Shrink != m_pSettings->m_Shrink) {
    m_pSettings->m_Shrink = dialog.m_Shrink;
    ApplyShrink();
    Redraw();
  }
  m_pSettings->m_FixedPrint = dialog.m_FixedPrint;
}

void CPDE_PDHeaderFooterSettingsDlg::OnPageRange() {
  // The range, m_AllPages and m_OddEven are handed over by address, so the result lands directly
  // in the dialog's state.
  if (RunPageRangeOptions(m_pModule, this, m_pPreview->GetPageCount(), &m_pSettings->m_PageRange, &m_AllPages,
                          &m_OddEven, FALSE) == IDOK)
    Redraw();
}

void CPDE_PDHeaderFooterSettingsDlg::SetCollapsed(BOOL collapse) {
  // Hides or shows the preview part and shortens or lengthens the window to match. The early
  // return matters because positions and height change by a relative amount: a second call with
  // the same state would move the buttons twice.
  if (collapse == m_bCollapsed) return;
  m_bCollapsed = collapse;
  // kCollapsePixels is measured at 96 dpi, so at 192 dpi the distance is twice as large.
  const int d = platform::GetDpiProvider()->GetLogicalDpi() * kCollapsePixels / 96;
  const int dy = collapse ? -d : d;
  for (UINT id : {kPreviewGroup, kPreviewLabel, kPreviewPage, kPreviewSpin, kPreview})
    if (QWidget* pControl = GetDlgItem(id)) pControl->setVisible(!collapse);
  for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) MoveDlgItem(id, GetDlgItemRect(id).translated(0, dy));
  resize(width(), height() + dy);
  // After the height change the window is centered again on its owner's window, or on the work
  // area if it has no owner.
  const QRect area = parentWidget() ? parentWidget()->window()->geometry() : platform::GetDpiProvider()->GetWorkArea();
  move(area.center() - QPoint(width() / 2, height() / 2));
  if (m_pModule) SetDlgItemText(kShowPreview, m_pModule->LoadText(4485));
  CheckDlgButton(kShowPreview, collapse ? platform::BST_UNCHECKED : platform::BST_CHECKED);
}

// ---- Profiles ---------------------------------------------------------------------

PDE_HeaderFooterProfile CPDE_PDHeaderFooterSettingsDlg::MakeProfile() {
  // Collects the values for saving. The six texts come from the boxes, the rest from the settings
  // and the range state; margins stay in points, so a profile does not depend on the display unit.
  const _tagPDE_PD_HAFSETTINGS& s = *m_pSettings;
  m_OddEvenText = m_pModule ? m_pModule->LoadText(kOddEvenTexts[std::clamp(m_OddEven, 0, 2)]) : CFX_WideString();
  PDE_HeaderFooterProfile p;
  p.fontName = s.m_FontName;
  p.fontSize = s.m_FontSize;
  p.underline = s.m_Underline;
  p.embed = s.m_Embed;
  p.color = s.m_Color;
  p.left = s.m_LeftMargin;
  p.top = s.m_TopMargin;
  p.right = s.m_RightMargin;
  p.bottom = s.m_BottomMargin;
  for (int i = 0; i < 6; ++i) p.texts[i] = GetDlgItemText(kTextBoxes[i]);
  p.dateFormat = s.m_DateFormat;
  p.pageNumberFormat = s.m_PageNumberFormat;
  p.offset = s.m_PageNumberOffset;
  p.shrink = s.m_Shrink;
  p.fixedPrint = s.m_FixedPrint;
  p.allPages = m_AllPages;
  p.start = s.m_PageRange.start;
  p.end = s.m_PageRange.end;
  p.oddEven = m_OddEvenText;
  return p;
}

void CPDE_PDHeaderFooterSettingsDlg::LoadProfile(const PDE_HeaderFooterProfile& p) {
  _tagPDE_PD_HAFSETTINGS& s = *m_pSettings;
  s.m_FontName = p.fontName;
  s.m_FontSize = static_cast<float>(p.fontSize);
  s.m_Underline = p.underline;
  s.m_Embed = p.embed;
  s.m_Color = p.color;
  s.m_LeftMargin = static_cast<float>(p.left);
  s.m_TopMargin = static_cast<float>(p.top);
  s.m_RightMargin = static_cast<float>(p.right);
  s.m_BottomMargin = static_cast<float>(p.bottom);
  // The former value is kept and put back, so notifications stay muted if a caller had already
  // muted them.
  const int ready = m_bReady;
  m_bReady = 0;
  for (int i = 0; i < 6; ++i) {
    SlotOf(s, kTextBoxes[i]) = p.texts[i];
    SetDlgItemText(kTextBoxes[i], p.texts[i]);
  }
  s.m_Shrink = p.shrink;
  s.m_FixedPrint = p.fixedPrint;
  // Called whether or not the profile shrinks, since a matrix from the earlier settings has to be
  // removed too.
  if (!m_Update) ApplyShrink();
  s.m_DateFormat = p.dateFormat;
  s.m_PageNumberFormat = p.pageNumberFormat;
  s.m_PageNumberOffset = p.offset;
  const int pages = m_pPreview->GetPageCount();
  if (p.allPages) {
    m_AllPages = 1;
    // A start and end of -1 stand for all pages.
    s.m_PageRange.start = s.m_PageRange.end = -1;
  } else {
    m_AllPages = 0;
    s.m_PageRange.start = p.start;
    s.m_PageRange.end = p.end;
    // A saved range may come from a longer document, so it is fitted to this one's page count.
    HoldRangeToDocument(&s.m_PageRange, pages);
  }
  m_OddEvenText = p.oddEven;
  for (int i = 0; i < 3; ++i)
    if (m_pModule && p.oddEven == m_pModule->LoadText(kOddEvenTexts[i])) m_OddEven = i;
  // 0 keeps both flags set, 1 clears the odd flag and 2 clears the even flag.
  s.m_PageRange.even = m_OddEven == 2 ? 0 : 1;
  s.m_PageRange.odd = m_OddEven == 1 ? 0 : 1;
  const int unit = GetDisplayUnit();
  const float uu = UserUnit();
  m_TopEdit.SetValue(PointsToUnit(s.m_TopMargin, uu, unit));
  m_LeftEdit.SetValue(PointsToUnit(s.m_LeftMargin, uu, unit));
  m_RightEdit.SetValue(PointsToUnit(s.m_RightMargin, uu, unit));
  m_BottomEdit.SetValue(PointsToUnit(s.m_BottomMargin, uu, unit));
  m_bReady = ready;
  if (m_pColorButton) m_pColorButton->SetColor(s.m_Color);
  SelectFont(s.m_FontName);
  SetDlgItemInt(kSizeBox, static_cast<int>(s.m_FontSize));
  ShowUnderlineImage();
  Redraw(1);
}

void CPDE_PDHeaderFooterSettingsDlg::OnProfileChosen() {
  // Returns to the defaults with notifications muted. It serves both the entry without a profile
  // and a profile that cannot be read.
  auto reset = [this] {
    const int ready = m_bReady;
    m_bReady = 0;
    Refresh(true);
    m_bReady = ready;
    m_Profiles.EnableDelete(FALSE);
    // Refresh applies a matrix just when shrinking is on, so this call is what removes an old one
    // when the defaults do not shrink.
    if (!m_Update) ApplyShrink();
    Redraw(1);
  };
  // Entry 0 and no selection are not stored profiles, so there is nothing to read or delete.
  if (m_Profiles.GetSelection() <= 0) {
    reset();
    return;
  }
  m_Profiles.EnableDelete(TRUE);
  std::unique_ptr<CXML_Element> root = m_Profiles.ReadSelected();
  PDE_HeaderFooterProfile profile;
  // The smallest page size goes along with the read. The settings are untouched until the whole
  // profile has been read, so a bad one leaves no mixture of old and new values.
  if (!root || !ReadHeaderFooterProfile(root.get(), m_MinWidth, m_MinHeight, &profile)) {
    reset();
    return;
  }
  LoadProfile(profile);
}

// ---- Commands and messages ---------------------------------------------------------

BOOL CPDE_PDHeaderFooterSettingsDlg::OnCommand(UINT id, UINT code) {
  const bool changed = code == platform::EN_CHANGE;
  if (IsTextBox(id)) {
    // The box is remembered on focus, because clicking an insert button moves the focus away
    // before InsertMacro asks for the target.
    if (changed) OnTextChanged(id);
    else if (code == EN_SETFOCUS) m_LastTextBox = id;
    return TRUE;
  }
  switch (id) {
    case kTop:
    case kLeft:
    case kRight:
    case kBottom:
      if (changed) OnMarginChanged(id);
      return TRUE;
    case kFontBox:
      if (code == platform::CBN_SELCHANGE && m_pFontBox) {
        m_pSettings->m_FontName = platform::FromQString(m_pFontBox->currentText());
        Redraw();
      }
      return TRUE;
    case kSizeBox:
      if (code == platform::CBN_SELCHANGE && m_bReady) {
        auto* pSizes = qobject_cast<QComboBox*>(GetDlgItem(kSizeBox));
        const int size = pSizes ? pSizes->currentText().toInt() : 0;
        if (size > 0) m_pSettings->m_FontSize = static_cast<float>(size);
        Redraw();
      }
      return TRUE;
    case kColor: if (code == BN_CLICKED) OnColor(); return TRUE;
    case kUnderline: if (code == BN_CLICKED) OnUnderline(); return TRUE;
    case kInsertPage:
    case kInsertDate:
      if (code == BN_CLICKED) {
        CFX_WideString name;
        if (id == kInsertPage)
          PageDesignFormats().GetPageFormatName(m_pSettings->m_PageNumberFormat, &name);
        else
          PageDesignFormats().GetDateFormatName(m_pSettings->m_DateFormat, &name);
        // The format's name becomes the macro, with a space after it: a name of "1" inserts "<<1>>
        // " in place of the selection.
        InsertMacro(u"<<" + name + u">> ", true);
      }
      return TRUE;
    case kInsertBates:
      if (code == BN_CLICKED) {
        // The target is taken before the options dialog opens and put back afterwards, since that
        // dialog takes the focus in between. The macro goes in front of the selection and replaces
        // nothing.
        const UINT target = InsertionTarget();
        CPDE_PDBatesNumberingOptDlg dialog(m_pModule, this);
        CFX_WideString macro;
        if (dialog.DoModal() == IDOK && dialog.GetMacroText(macro)) {
          m_LastTextBox = target;
          InsertMacro(macro, false);
        }
      }
      return TRUE;
    case kFormatLink: if (code == BN_CLICKED) OnFormat(); return TRUE;
    case kOptionsLink: if (code == BN_CLICKED) OnAppearance(); return TRUE;
    case kRangeLink: if (code == BN_CLICKED) OnPageRange(); return TRUE;
    case kPreviewPage:
      // Changes made by code during the opening are ignored, but leaving the box always counts.
      if ((changed && m_bReady) || code == EN_KILLFOCUS) PreviewPageChanged(this, kPreviewPage, m_pPreview.get());
      if (m_pSettings->m_Shrink && !m_Update) ApplyShrink();
      return TRUE;
    case kShowPreview:
      if (code == BN_CLICKED) {
        const BOOL hidden = IsDlgButtonChecked(kShowPreview) == platform::BST_CHECKED ? FALSE : TRUE;
        SetCollapsed(hidden);
        // The module remembers the choice, and OnInitDialog reads it at the next opening.
        if (m_pModule) m_pModule->SetHeaderFooterPreviewHidden(hidden);
      }
      return TRUE;
    case kProfiles: if (code == platform::CBN_SELCHANGE) OnProfileChosen(); return TRUE;
    case kSaveProfile:
      // The profile is handed over as a callback, so it is built when Save calls it and not
      // before.
      if (code == BN_CLICKED) m_Profiles.Save([this] { return WriteHeaderFooterProfile(MakeProfile()); });
      return TRUE;
    case kDeleteProfile: if (code == BN_CLICKED) m_Profiles.Delete(); return TRUE;
    case IDOK: if (code == BN_CLICKED) OnOK(); return TRUE;
    default: return platform::CDialogEx::OnCommand(id, code);
  }
}

LRESULT CPDE_PDHeaderFooterSettingsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPDE_RangeMessage) return 1;
  UINT spin = 0;
  int step = 0;
  // Translates a spin message into the control and the signed step. A spin that is not one of the
  // five goes on to the base class.
  if (SpinStep(message, wParam, lParam, &spin, &step)) {
    switch (spin) {
      case kTopSpin: OnMarginSpin(kTop, step); return 1;
      case kLeftSpin: OnMarginSpin(kLeft, step); return 1;
      case kBottomSpin: OnMarginSpin(kBottom, step); return 1;
      case kRightSpin: OnMarginSpin(kRight, step); return 1;
      case kPreviewSpin: PreviewPageSpin(this, kPreviewPage, step, m_pPreview.get()); return 1;
      default: break;
    }
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

// Closes the dialog only with texts to insert and a range that selects at least one page;
// otherwise it stays open or ends as a cancel.
void CPDE_PDHeaderFooterSettingsDlg::OnOK() {
  // The boxes are read once more, so the checks and the element see the text that is on the
  // screen.
  for (UINT id : kTextBoxes) SlotOf(*m_pSettings, id) = GetDlgItemText(id);
  if (m_pSettings->IsEmpty()) {
    // Yes closes the dialog as a cancel, without touching the document; any other answer returns
    // to editing.
    if (PageDesignMessage(m_pModule, kEmptyText, MB_YESNO | MB_ICONQUESTION) == IDYES) EndDialog(IDCANCEL);
    return;
  }
  if (!m_pSettings->m_PageRange.SelectsAnyPage(m_pPreview->GetPageCount())) {
    PageDesignMessage(m_pModule, kInvalidRangeText, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The dialog result is set first. Without an element or an editor document that is all, and the
  // settings remain for the code that opened the dialog.
  EndDialog(IDOK);
  if (!m_pElement || !m_pDocument) return;
  const int result = m_Update ? m_pElement->Update() : m_pElement->Add(FALSE);
  // The document is refreshed after the results 1 and 2; any other result leaves the view as it
  // is.
  if (result == 1 || result == 2) RefreshDocument(m_pDocument, 1);
}

// ---- The element filter --------------------------------------------------------------

int CPDE_PDHeaderFooterSettingsDlg::ShowElement(CPDF_Annot* pAnnot) {
  // Answers 0 for annotations of the element being updated, so the preview can leave out the old
  // header and footer while m_pView draws the new one. When adding, the answer is 1 for
  // everything.
  if (!m_Update || !pAnnot || !m_pDocument || !m_pElement) return 1;
  IPDE_PEPage* pPage = m_pDocument->GetPage(m_pPreview->GetPageIndex());
  // The preview has its own annotation objects, so the editor's annotation is found through the
  // annotation dictionary. One without a counterpart in the editor is shown.
  CReader_Annot* pEditorAnnot = pPage ? pPage->GetAnnotByDict(pAnnot->GetAnnotDict()) : nullptr;
  return pEditorAnnot && m_pElement->IsOwnAnnot(pEditorAnnot) ? 0 : 1;
}

// The same answer for page objects, which the element can recognize without a lookup in the
// editor's page.
int CPDE_PDHeaderFooterSettingsDlg::ShowElementAt(CPDF_PageObject* pObj) {
  return m_Update && m_pElement && m_pElement->IsOwnPageObject(pObj) ? 0 : 1;
}
