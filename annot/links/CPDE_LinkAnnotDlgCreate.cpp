/*
 * Runs the modal dialog that styles a link already on the page and then gives it an action. On
 * opening, the saved settings fill the controls and are applied to the link, and from then on each
 * change of a control goes straight to the link and repaints it. The Next button reads the checked
 * radio button, collects a target where one is needed, writes the action and ends the dialog with
 * the number of the choice. Cancel deletes the link and ends with -1. The closing paths save the
 * settings while the controls still exist, and the destructor does so only if none of them has.
 */
#include "annot/links/CPDE_LinkAnnotDlgCreate.h"

#include "app/dialogs/common/CPDE_CMDlg_ColorBtn.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QToolButton>

#include <cstdio>

#include "annot/actions/action_writers.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/link_geometry.h"
#include "annot/links/link_paint.h"
#include "annot/links/CPDE_LinkAnnotDlgNamedPosition.h"
#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPropertyBox.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

// Registry section shared by ReadSettings and WriteSettings; a key must keep the same name in both
// or its value is lost between runs.
constexpr const char16_t kSection[] = u"Annotation\\Link";
constexpr UINT kEditThickness = 6692;
constexpr UINT kSpin = 6693;
constexpr UINT kHighlight = 6695;
constexpr UINT kNext = 6706;
constexpr UINT kCancel = 6707;
constexpr UINT kColor = 6699;
constexpr UINT kStyle = 6697;
// The five radio buttons have consecutive ids, and the code computes kFirstChoice + i with i from
// 0 to 4. The saved "Action" value and the result of EndDialog use the same numbering, so a gap in
// the ids would break all three.
constexpr UINT kFirstChoice = 6701;
constexpr UINT kLastChoice = 6705;
constexpr int kEdge = 2;  // the frame edge of a push button

// The colour swatch: a push-button frame with a 20-pixel square of the
// colour inside its edge.

}  // namespace

CPDE_LinkAnnotDlgCreate::CPDE_LinkAnnotDlgCreate(IPDE_App* pApp, CPDE_LinkAnnot* pLink, QWidget* pParent)
    : platform::CDialogEx(kDialogId, "Quillon", pParent), m_pApp(pApp), m_pLink(pLink) {
  IPDE_PEPage* pPage = pLink ? pLink->GetPage() : nullptr;
  // Stays null when there is no link or the link has no page; OnNext then writes no action and
  // OnCancel deletes nothing.
  m_pDoc = pPage ? pPage->GetDocument() : nullptr;
  // The shared colour button: a push-button frame filled with the colour.
  SetControlFactory(kColor, [this](QWidget* parent, const platform::DialogItemTemplate&) {
    auto* pButton = new CPDE_CMDlg_ColorBtn(parent);
    pButton->SetColor(m_Color);
    return pButton;
  });
  // The spin control is two stacked arrow buttons with no link to the edit box. Each click calls
  // OnSpinDelta, which works from m_nThickness and not from the edit's text.
  SetControlFactory(kSpin, [this](QWidget* parent, const platform::DialogItemTemplate&) {
    auto* pBox = new QWidget(parent);
    auto* pLayout = new QVBoxLayout(pBox);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pUp = new QToolButton(pBox);
    auto* pDown = new QToolButton(pBox);
    pUp->setObjectName(QStringLiteral("up"));
    pDown->setObjectName(QStringLiteral("down"));
    pUp->setArrowType(Qt::UpArrow);
    pDown->setArrowType(Qt::DownArrow);
    pLayout->addWidget(pUp);
    pLayout->addWidget(pDown);
    // Passing pBox as the context object ends the connection when the box is destroyed, so the
    // captured dialog pointer is not used after that.
    QObject::connect(pUp, &QToolButton::clicked, pBox, [this] { OnSpinDelta(1); });
    QObject::connect(pDown, &QToolButton::clicked, pBox, [this] { OnSpinDelta(-1); });
    return pBox;
  });
}

CPDE_LinkAnnotDlgCreate::~CPDE_LinkAnnotDlgCreate() {
  // Covers a dialog that was created but went away without passing through OnNext or OnCancel. One
  // that was never created has no controls to read.
  if (IsCreated() && !m_bSettingsWritten)
    WriteSettings();
}

CFX_WideString CPDE_LinkAnnotDlgCreate::Text(UINT nId, const char16_t* fallback) {
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", nId);
  // The fallback serves both a missing application and a string id with no text in the current
  // language.
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

int CPDE_LinkAnnotDlgCreate::Run() { return DoModal(); }

QWidget* CPDE_LinkAnnotDlgCreate::MainWindowOf(IPDE_App* pApp) {
  return pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
}

// The order matters: the combo boxes are filled first because ReadSettings looks up saved entries
// by their text, ApplyToLink then reads the finished controls, and m_bInitialised is set last so
// that change notices raised by the filling are ignored.
BOOL CPDE_LinkAnnotDlgCreate::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp)
    m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kDialogId);
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kEditThickness)))
    pEdit->setMaxLength(2);
  m_nThickness = 1;
  SetDlgItemInt(kEditThickness, 1);
  if (auto* pStyles = qobject_cast<QComboBox*>(GetDlgItem(kStyle))) {
    pStyles->addItem(platform::ToQString(Text(33388, u"Solid")));
    pStyles->addItem(platform::ToQString(Text(33389, u"Dashed")));
    pStyles->addItem(platform::ToQString(Text(33390, u"Underline")));
    pStyles->setCurrentIndex(0);
  }
  if (auto* pModes = qobject_cast<QComboBox*>(GetDlgItem(kHighlight))) {
    pModes->addItem(platform::ToQString(Text(33391, u"None")));
    pModes->addItem(platform::ToQString(Text(33392, u"Invert")));
    pModes->addItem(platform::ToQString(Text(33393, u"Outline")));
    // A link with quadrilateral points is not offered Inset. If Inset was the saved mode, the
    // lookup in ReadSettings finds nothing and the first entry, None, stays selected.
    if (!m_pLink || !m_pLink->HasQuadPoints())
      pModes->addItem(platform::ToQString(Text(33394, u"Inset")));
    pModes->setCurrentIndex(0);
  }
  if (QWidget* pSwatch = GetDlgItem(kColor))
    pSwatch->resize(2 * kEdge + 20, 2 * kEdge + 20);
  CheckRadioButton(kFirstChoice, kLastChoice, kFirstChoice);
  EnableDlgItem(kLastChoice, FALSE);
  ReadSettings();
  ApplyToLink();
  EnableDlgItem(kFirstChoice + 2, FALSE);
  m_bInitialised = 1;
  return TRUE;
}

// Without a registry manager the defaults set by OnInitDialog stay in force.
void CPDE_LinkAnnotDlgCreate::ReadSettings() {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pRegistry)
    return;
  CFX_WideString position;
  pRegistry->GetString(position, kSection, u"Position", u"");
  const int comma = position.Find(u',');
  // Needs at least one character before the comma, so an empty or malformed value leaves the
  // window where it is. With "120,80" the comma is at 3, giving x = 120 and y = 80.
  if (comma > 0) {
    const int x = platform::ToQString(position.Left(comma)).toInt();
    const int y = platform::ToQString(position.Mid(comma + 1)).toInt();
    move(x, y);
  }
  int nThickness = pRegistry->GetInt(kSection, u"Thickness", 1);
  // A negative value falls back to 1 while one above 12 is cut to 12; 0 is valid and is kept.
  if (nThickness < 0)
    nThickness = 1;
  if (nThickness > 12)
    nThickness = 12;
  m_nThickness = nThickness;
  SetDlgItemInt(kEditThickness, nThickness);
  for (auto [id, name] : {std::pair<UINT, const char16_t*>{kStyle, u"BStyle"}, {kHighlight, u"Highlight"}}) {
    CFX_WideString text;
    pRegistry->GetString(text, kSection, name, u"");
    auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(id));
    // The setting holds the entry's displayed text, not its index. Text that matches no entry, for
    // instance one saved under another language, gives -1 and leaves the selection alone.
    const int index = pCombo && !text.IsEmpty() ? pCombo->findText(platform::ToQString(text), Qt::MatchExactly) : -1;
    if (index >= 0)
      pCombo->setCurrentIndex(index);
  }
  m_Color = static_cast<COLORREF>(pRegistry->GetInt(kSection, u"BColor", 255));
  if (auto* pButton = dynamic_cast<CPDE_CMDlg_ColorBtn*>(GetDlgItem(kColor)))
    pButton->SetColor(m_Color);
  const int nAction = pRegistry->GetInt(kSection, u"Action", 0);
  // Values 1 to 4 check the button at that offset, so 3 checks id 6704; anything else checks the
  // first.
  CheckRadioButton(kFirstChoice, kLastChoice, nAction >= 1 && nAction <= 4 ? kFirstChoice + nAction : kFirstChoice);
}

void CPDE_LinkAnnotDlgCreate::WriteSettings() {
  // Set before the registry test so that the destructor does not try again when there is no
  // registry.
  m_bSettingsWritten = true;
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pRegistry)
    return;
  char position[32];
  // Two ints of at most 11 characters each, the comma and the terminator need 24 bytes, so 32
  // cannot truncate.
  std::snprintf(position, sizeof(position), "%d,%d", pos().x(), pos().y());
  pRegistry->WriteString(kSection, u"Position", CFX_WideString::FromUTF8(position).c_str());
  pRegistry->WriteInt(kSection, u"Thickness", GetDlgItemInt(kEditThickness));
  for (auto [id, name] : {std::pair<UINT, const char16_t*>{kStyle, u"BStyle"}, {kHighlight, u"Highlight"}}) {
    auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(id));
    pRegistry->WriteString(kSection, name,
                           pCombo ? platform::FromQString(pCombo->currentText()).c_str() : u"");
  }
  pRegistry->WriteInt(kSection, u"BColor", static_cast<int>(m_Color));
  // The first choice has no test of its own: 0 remains when none of the other four is checked.
  int nAction = 0;
  for (int i = 1; i <= 4; ++i) {
    if (IsDlgButtonChecked(kFirstChoice + i))
      nAction = i;
  }
  pRegistry->WriteInt(kSection, u"Action", nAction);
}

int CPDE_LinkAnnotDlgCreate::StyleOfSelection() {
  auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kStyle));
  const int index = pCombo ? pCombo->currentIndex() : 0;
  // Maps list positions to border style codes: Solid 0, Dashed 1, Underline 4. The last is not its
  // list index, and no selection counts as Solid.
  return index == 1 ? 1 : index == 2 ? 4 : 0;
}

int CPDE_LinkAnnotDlgCreate::HighlightOfSelection() {
  auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kHighlight));
  const int index = pCombo ? pCombo->currentIndex() : 1;
  // Here the code equals the list index from 0 to 3, but a missing combo box or an empty selection
  // (-1) gives 1, Invert.
  return index == 0 ? 0 : index == 2 ? 2 : index == 3 ? 3 : 1;
}

void CPDE_LinkAnnotDlgCreate::Refresh() {
  IPDE_PEPage* pPage = m_pLink ? m_pLink->GetPage() : nullptr;
  if (!pPage)
    return;
  pPage->UpdateAnnotInOtherViews(nullptr, m_pLink);
  links::RepaintPageArea(pPage, m_pLink->GetAnnotRect(), 0);
}

// Sets all four attributes before the single ResetAppearance and repaint; the handlers for single
// changes keep the same order of set, reset, repaint.
void CPDE_LinkAnnotDlgCreate::ApplyToLink() {
  if (!m_pLink)
    return;
  m_pLink->SetBorderWidth(m_nThickness);
  m_pLink->SetBorderStyle(StyleOfSelection());
  m_pLink->SetHighlightMode(HighlightOfSelection());
  m_pLink->SetColor(m_Color);
  m_pLink->ResetAppearance();
  Refresh();
}

void CPDE_LinkAnnotDlgCreate::SetThickness(int nValue) {
  m_nThickness = nValue;
  // Recorded before the edit is rewritten, so the change notice this may raise finds an equal
  // value in OnCommand and does not call back here.
  m_nLastThickness = nValue;
  // Rewrites the edit only when its text differs: typing 5 leaves it untouched, while "05" becomes
  // "5" and an emptied edit becomes "0".
  if (platform::ToQString(GetDlgItemText(kEditThickness)) != QString::number(nValue))
    SetDlgItemInt(kEditThickness, nValue);
  if (!m_pLink)
    return;
  m_pLink->SetBorderWidth(nValue);
  m_pLink->ResetAppearance();
  Refresh();
}

void CPDE_LinkAnnotDlgCreate::OnSpinDelta(int nDelta) {
  int nValue = m_nThickness + nDelta;
  // Wraps at both ends: up from 12 gives 0, and down from 0 gives 12.
  if (nValue > 12)
    nValue = 0;
  if (nValue < 0)
    nValue = 12;
  SetThickness(nValue);
}

BOOL CPDE_LinkAnnotDlgCreate::OnCommand(UINT id, UINT code) {
  if (id == kEditThickness && code == platform::EN_CHANGE) {
    if (!m_bInitialised || !m_pLink)
      return TRUE;
    // An empty edit reads 0, like any text that is not a number.
    const QString text = platform::ToQString(GetDlgItemText(kEditThickness)).left(9);
    // The text was cut to nine characters, so the largest number, 999999999, still fits an int.
    // The clamp then turns an entry such as 45 into 12.
    const int nValue = text.toInt();
    if (nValue != m_nLastThickness)
      SetThickness(std::max(0, std::min(12, nValue)));
    return TRUE;
  }
  if ((id == kStyle || id == kHighlight) && code == platform::CBN_SELCHANGE) {
    if (!m_bInitialised || !m_pLink)
      return TRUE;
    if (id == kStyle)
      m_pLink->SetBorderStyle(StyleOfSelection());
    else
      m_pLink->SetHighlightMode(HighlightOfSelection());
    m_pLink->ResetAppearance();
    Refresh();
    return TRUE;
  }
  if (code != BN_CLICKED)
    return platform::CDialogEx::OnCommand(id, code);
  if (id == kColor) {
    IGlobalWnd* pGlobal = GetGlobalWnd(m_pApp);
    COLORREF chosen = m_Color;
    if (pGlobal && m_pLink) {
      // QRect::right() and bottom() name the last pixel inside, hence the + 1 for a rectangle with
      // exclusive edges: a 24-pixel swatch at x = 100 has right() 123 and passes 124.
      const QRect r(GetDlgItem(kColor)->mapToGlobal(QPoint(0, 0)), GetDlgItem(kColor)->size());
      if (pGlobal->ShowColorPanel(GetSafeHwnd(), FX_RECT(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                  m_Color, &chosen)) {
        m_Color = chosen;
        m_pLink->SetColor(m_Color);
        if (auto* pButton = dynamic_cast<CPDE_CMDlg_ColorBtn*>(GetDlgItem(kColor)))
          pButton->SetColor(m_Color);
        m_pLink->ResetAppearance();
        Refresh();
      }
    }
    GetDlgItem(kColor)->setFocus();
    return TRUE;
  }
  if (id == kNext) {
    OnNext();
    return TRUE;
  }
  if (id == kCancel) {
    OnCancel();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CPDE_LinkAnnotDlgCreate::FillNamedPositions(std::vector<CFX_WideString>& names) {
  if (m_pDoc)
    CPDE_LinkAnnot::EnumNamedDests(m_pDoc->GetPDFDocument(), "Dests", names);
}

void CPDE_LinkAnnotDlgCreate::OnNext() {
  // Only the first four buttons are tested; 4 stands when none of them is checked and leads to the
  // default branch.
  int nChoice = 4;
  for (int i = 0; i < 4; ++i) {
    if (IsDlgButtonChecked(kFirstChoice + i)) {
      nChoice = i;
      break;
    }
  }
  IPDE_PEPage* pPage = m_pLink ? m_pLink->GetPage() : nullptr;
  // Guards every write to the link below: it must be on a page and still belong to the document.
  // In choices 1 to 3 a failed guard, like a cancelled sub-dialog, returns with this dialog still
  // open.
  const bool bLink = m_pLink && m_pDoc && pPage && m_pDoc->HasAnnot(m_pLink);
  CPDF_Document* pPDFDoc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  switch (nChoice) {
    case 0:
      // Nothing is written to the link here, because its look was already applied as the controls
      // changed.
      WriteSettings();
      EndDialog(0);
      return;
    case 1: {
      CPDE_LinkAnnotDlgNamedPosition named(m_pApp, this);
      FillNamedPositions(named.GetNames());
      // Also reached when there is no document, since FillNamedPositions then adds no names. The
      // dialog stays open for another choice.
      if (named.GetNames().empty()) {
        const CFX_WideString message = Text(33415, u"No named position find!\r\nPlease select another option to continue.");
        if (IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr)
          pUIMgr->ShowMessageBox(message.c_str(), MB_ICONERROR, Text(33414, u"Error"), nullptr, 0, GetSafeHwnd());
        return;
      }
      if (named.DoModal() != 1 || named.GetChosenName().IsEmpty() || !bLink)
        return;
      // The key's own bytes, so that the name still matches its entry.
      CFX_ByteString key = CPDE_LinkAnnot::FindNamedDestKey(pPDFDoc, "Dests", named.GetChosenName());
      // When no matching key is found, the UTF-8 form of the chosen name is used.
      if (key.IsEmpty())
        key = named.GetChosenName().UTF8Encode();
      CPDF_Dictionary* pAction = CPDF_Action::CreateAction(pPDFDoc, CPDF_Action::GoTo).GetDict();
      // The destination is stored as a name string, so it is resolved through the document's named
      // destinations and not as a fixed page.
      pAction->SetAt("D", new CPDF_String(key));
      m_pLink->SetLinkAction(pAction);
      WriteSettings();
      EndDialog(1);
      return;
    }
    case 2: {
      platform::FileDialogOptions options;
      options.filter = u"All Files (*.*)|*.*||";
      std::vector<CFX_WideString> files;
      if (!platform::GetModalService()->GetOpenFileName(this, options, &files, nullptr) || files.empty() || !bLink)
        return;
      CPDF_Dictionary* pAction = CPDF_Action::CreateAction(pPDFDoc, CPDF_Action::Launch).GetDict();
      actions::WriteLaunchAction(m_pDoc, nullptr, files[0], "", pAction, nullptr);
      m_pLink->SetLinkAction(pAction);
      m_pDoc->SetModified();
      WriteSettings();
      EndDialog(2);
      return;
    }
    case 3: {
      IGlobalWnd* pGlobal = GetGlobalWnd(m_pApp);
      CFX_WideString address;
      if (!pGlobal || !pGlobal->EditURL(GetSafeHwnd(), address) || address.IsEmpty() || !bLink)
        return;
      CPDF_Dictionary* pAction = CPDF_Action::CreateAction(pPDFDoc, CPDF_Action::URI).GetDict();
      actions::WriteUriAction(m_pDoc, nullptr, address, "", pAction, nullptr);
      m_pLink->SetLinkAction(pAction);
      m_pDoc->SetModified();
      WriteSettings();
      EndDialog(3);
      return;
    }
    default: {
      if (bLink) {
        // Selects and focuses the link before the Properties box is shown, so that its Actions
        // page has the link to work on.
        m_pDoc->AddSelectedAnnot(m_pLink);
        m_pDoc->SetFocusAnnot(m_pLink, 0);
      }
      if (IPropertyBox* pBox = GetPropertyBox(m_pApp)) {
        pBox->Show(0);
        if (IRP_PropertyPage* pPage = pBox->FindPage(u"Actions"))
          pBox->ActivatePage(pPage);
      }
      WriteSettings();
      EndDialog(4);
      return;
    }
  }
}

void CPDE_LinkAnnotDlgCreate::OnCancel() {
  WriteSettings();
  IPDE_PEPage* pPage = m_pLink ? m_pLink->GetPage() : nullptr;
  if (pPage && m_pDoc && m_pDoc->HasAnnot(m_pLink)) {
    // The rectangle is copied before DeleteAnnot, because the link must not be asked for it
    // afterwards and the repaint still needs the area.
    const CFX_FloatRect rect = m_pLink->GetAnnotRect();
    pPage->DeleteAnnot(m_pLink);
    links::RepaintPageArea(pPage, rect, 5);
    m_pDoc->SetModified();
  }
  // Cleared so that later calls on this dialog, which test m_pLink first, cannot reach the deleted
  // annotation.
  m_pLink = nullptr;
  EndDialog(-1);
}
