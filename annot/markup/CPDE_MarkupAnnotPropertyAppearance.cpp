/*
 * Shows the shared properties of the selected comments and writes edits back to them. UpdatePage
 * reads the selection through a data control, lays out the rows by m_nMask and fills the controls;
 * OnCommand turns a control's change into an Apply call, which groups the undo steps and then
 * calls UpdatePage again. m_bReentry keeps values set by the page itself from being taken as
 * edits. The slider goes its own way: a snapshot at the start, live changes without undo, and one
 * recorded change at the end.
 */
#include "annot/markup/CPDE_MarkupAnnotPropertyAppearance.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotComboBox.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotProPageUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotSliderCtrl.h"
#include "annot/markup/markup_property_pages.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/controls/CPDE_ColorButton.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/device_context.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr const char16_t kUndoText[] = u"Change Annotations Properties";
// Runs parallel to kEndingOrder: entry i names the code kEndingOrder[i], so "OpenArrow" at index 1
// belongs to code 4. A change to one array needs the same change in the other.
const char16_t* const kEndingNames[10] = {u"None",   u"OpenArrow", u"ClosedArrow", u"ROpenArrow", u"RClosedArrow",
                                          u"Butt",   u"Diamond",   u"Circle",      u"Square",     u"Slash"};

// The controls of each row, in order, with the mask bits that show it.
struct Row {
  int bits;
  UINT ids[3];
};
// One matching bit is enough to show a row: 0x0046 is 0x0002, 0x0004 and 0x0040 together, so that
// row goes only when all three are gone. Zero ids fill up the shorter rows and are skipped. The
// order here is the stacking order on the page.
constexpr Row kRows[] = {
    {0x0001, {2471, 2472, 2473}}, {0x0046, {2474, 2475, 0}}, {0x0080, {2476, 2477, 0}},
    {0x0100, {2478, 2479, 0}},    {0x0200, {2480, 2481, 0}}, {0x0400, {2482, 2483, 0}},
    {0x0800, {2484, 2485, 2486}}, {0x1000, {2487, 0, 0}},
};
constexpr int kRowGap = 16;
// Top of the first shown row when the 0x0001 row is hidden.
constexpr int kFirstRowWithoutWidth = 19;

}  // namespace

CPDE_MarkupAnnotPropertyAppearance::CPDE_MarkupAnnotPropertyAppearance(IPDE_App* pApp, void* pUnused)
    : CPDE_PageDialog(kTemplate, nullptr, pApp, nullptr, "MarkupAnnot", TRUE, FALSE, TRUE) {
  (void)pUnused;
  // Style numbers start at 1 and the array at 0: m_DashStyles[0] holds pattern 1, and list item n
  // stands for m_DashStyles[n - 1].
  for (int i = 0; i < 6; ++i)
    m_DashStyles[i] = MKA_DashPatternFromIndex(i + 1);
  // The factories have to be registered before the page is built, since they create the controls
  // and deliver the pointers to them. Until then the pointers are null, which is why later code
  // tests them.
  SetControlFactory(kOpacitySlider, CPDE_MarkupAnnotSliderCtrl::Factory(&m_pSlider));
  SetControlFactory(kStyleList, [this](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    m_pStyleList = new CPDE_MarkupAnnotComboBox(parent);
    return m_pStyleList;
  });
  SetControlFactory(kColorButton, CPDE_ColorButton::Factory(&m_pColorButton));
  SetControlFactory(kFillButton, CPDE_ColorButton::Factory(&m_pFillButton));
}

CPDE_MarkupAnnotPropertyAppearance::~CPDE_MarkupAnnotPropertyAppearance() { m_OldOpacities.clear(); }

int CPDE_MarkupAnnotPropertyAppearance::IsApplicable(int nKind, IRP_PropertySource* pSource) {
  return MKA_PagesApply(nKind, pSource, false);
}

int CPDE_MarkupAnnotPropertyAppearance::CreatePage(HWND hParent) { return MKA_CreatePage(this, hParent); }

BOOL CPDE_MarkupAnnotPropertyAppearance::OnInitDialog() {
  CPDE_PageDialog::OnInitDialog();
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kWidthSpin))) {
    pSpin->SetRange(0, 12);
    pSpin->SetBuddy(GetDlgItem(kWidthEdit), true, true);
  }
  if (m_pSlider) {
    m_pSlider->setRange(0, 100);
    // The source is taken once, here, so SetContext must have been called before the page is
    // built; otherwise the slider gets null.
    m_pSlider->SetPropertySource(m_pBox ? m_pBox->GetSource(0) : nullptr);
    QObject::connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) { OnSliderMoved(value); });
  }
  for (bool bStart : {true, false}) {
    if (QComboBox* pList = GetEndingList(bStart)) {
      // Each item carries its code as data. FillValues finds the item by that code, while
      // ApplyEndingItem goes from the item index back to the code through kEndingOrder, so the
      // items must be added in this order.
      for (int code : kEndingOrder)
        pList->addItem(platform::ToQString(CFX_WideString(kEndingNames[std::find(std::begin(kEndingOrder),
                                                                                  std::end(kEndingOrder), code) -
                                                                        std::begin(kEndingOrder)])),
                       code);
    }
  }
  if (auto* pButton = GetDlgItem(kDefaultButton))
    pButton->setToolTip(QStringLiteral("Use these properties for new comments of the same kind"));
  // Set last: until now OnSliderMoved ignores the slider, so building the page changes no comment.
  m_bInitialised = 1;
  return TRUE;
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyLanguage() {
  if (!IsCreated())
    return;
  CPDE_PageDialog::ApplyLanguage();
  // The spin button sits centred on its edit box.
  const QRect edit = GetDlgItemRect(kWidthEdit);
  QRect spin = GetDlgItemRect(kWidthSpin);
  // Gives a square of 22 by 22 pixels: with the edit box centred at y = 30, the spin button's top
  // is 30 - 11 = 19. The box is measured after the base class has done its part, so its final
  // place counts.
  const int height = 2 * (1 + 10);
  spin = QRect(spin.left(), edit.center().y() - height / 2, 2 * 1 + 20, height);
  MoveDlgItem(kWidthSpin, spin);
}

QComboBox* CPDE_MarkupAnnotPropertyAppearance::GetEndingList(bool bStart) const {
  return qobject_cast<QComboBox*>(GetDlgItem(bStart ? kStartList : kEndList));
}

IPDE_PEDocument* CPDE_MarkupAnnotPropertyAppearance::Document() { return MKA_PageDocument(m_pBox); }

// Reports the size found by the last LayoutRows; before the first one it is 0 by 0.
int CPDE_MarkupAnnotPropertyAppearance::GetPageSize(int& nWidth, int& nHeight) {
  nWidth = m_nWidth;
  nHeight = m_nHeight;
  return 1;
}

void CPDE_MarkupAnnotPropertyAppearance::UpdatePage() {
  IPDE_PEDocument* pDoc = Document();
  if (!IsCreated() || !pDoc)
    return;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  if (!MKA_ApplyPageMask(this, control.GetMissingAppearanceProperties(), control.GetCount(), 0x3FFF, m_nMask))
    return;
  LayoutRows();
  // Filling the controls sends the same change signals as a user's edit. OnCommand, OnSliderMoved
  // and Apply all test this flag; without it, merely showing the values would write them back to
  // the comments and call UpdatePage again.
  m_bReentry = 1;
  FillValues(control);
  m_bReentry = 0;
}

void CPDE_MarkupAnnotPropertyAppearance::LayoutRows() {
  // -1 means that no row has been placed yet.
  int y = -1;
  int right = 0;
  for (const Row& row : kRows) {
    const bool bShown = (m_nMask & row.bits) != 0;
    QRect rowBox;
    for (UINT id : row.ids) {
      if (!id || !GetDlgItem(id))
        continue;
      GetDlgItem(id)->setVisible(bShown);
      rowBox = rowBox.united(GetDlgItemRect(id));
    }
    if (!bShown || rowBox.isEmpty())
      continue;
    if (y < 0)
      y = row.bits == 0x0001 ? rowBox.top() : kFirstRowWithoutWidth;
    // The row moves as a block, so its controls keep their places relative to each other. The
    // distance is measured from where the row is now, which lets the layout run again after each
    // change of the mask. Without the 0x0001 row the first shown row goes to 19; if it is 22 high,
    // the next one starts at 19 + 22 + 16 = 57.
    const int dy = y - rowBox.top();
    for (UINT id : row.ids) {
      if (id && GetDlgItem(id))
        MoveDlgItem(id, GetDlgItemRect(id).translated(0, dy));
    }
    right = std::max(right, rowBox.right());
    y += rowBox.height() + kRowGap;
  }
  if (QWidget* pButton = GetDlgItem(kDefaultButton))
    right = std::max(right, pButton->geometry().right());
  // The page never reports less than its present width. The height includes the gap after the last
  // row, and is 0 when no row is shown.
  m_nWidth = std::max(right + 6, width());
  m_nHeight = std::max(y, 0);
}

void CPDE_MarkupAnnotPropertyAppearance::FillValues(CPDE_MarkupAnnotDataControl& control) {
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kWidthEdit))) {
    int width = 0;
    const bool bCommon = control.GetCommonBorderWidth(width);
    // Mixed widths: the spin stands at 12 and the edit stays empty.
    if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kWidthSpin)))
      pSpin->SetPos(bCommon ? width : 12);
    pEdit->setText(bCommon ? QString::number(width) : QString());
  }
  if (m_pStyleList) {
    m_pStyleList->clear();
    // Items 0 to 6 are solid and the six dashes; 7 and 8 are the two effect intensities and exist
    // only with bit 0x0040.
    const int items = (m_nMask & 0x0040) ? 9 : 7;
    for (int i = 0; i < items; ++i)
      m_pStyleList->addItem(QString(), i);
    int effect = 0;
    // Stays -1, which leaves the list without a selection, unless the comments agree on something
    // that the list can show.
    int selection = -1;
    if (control.GetCommonBorderEffect(effect)) {
      // The effect is looked at before the style, because a comment with effect 1 also has a
      // border style that must not decide here.
      if (effect == 1) {
        int intensity = 0;
        if (control.GetCommonEffectIntensity(intensity))
          selection = intensity == 1 ? 7 : 8;
      } else {
        int style = 1;
        if (control.GetCommonBorderStyle(style)) {
          if (style == 1) {
            selection = 0;
          } else if (style == 2) {
            CPDE_MarkupAnnotDashPattern pattern;
            if (control.GetCommonDashPattern(pattern)) {
              // A dashed border that equals none of the six patterns is shown as the first dash
              // item; a match at index 3 selects item 4.
              selection = 1;
              for (int i = 0; i < 6; ++i) {
                if (m_DashStyles[i] == pattern) {
                  selection = i + 1;
                  break;
                }
              }
            }
          }
        }
      }
    } else if (control.GetCount() > 0) {
      // Comments without "BE" have no effect: their style decides.
      int style = 1;
      // GetCommonBorderEffect gives no common value here, so each comment is asked in turn. One
      // comment with an effect of its own is enough to leave the selection at -1.
      bool bAllPlain = true;
      for (int i = 0; i < control.GetCount(); ++i) {
        int e = 0;
        bAllPlain = bAllPlain && !control.GetAt(i)->GetBorderEffect(e);
      }
      if (bAllPlain && control.GetCommonBorderStyle(style)) {
        CPDE_MarkupAnnotDashPattern pattern;
        if (style == 1)
          selection = 0;
        else if (style == 2 && control.GetCommonDashPattern(pattern)) {
          selection = 1;
          for (int i = 0; i < 6; ++i)
            if (m_DashStyles[i] == pattern)
              selection = i + 1;
        }
      }
    }
    // An effect item cannot be selected in the seven-item list.
    if (selection >= items)
      selection = -1;
    m_pStyleList->setCurrentIndex(selection);
  }
  COLORREF color = 0;
  control.GetCommonColor(color);
  if (m_pColorButton)
    m_pColorButton->SetColor(color);
  COLORREF fill = 0;
  // Starts as "none", and a fill of none is shown as white on the button.
  int bNone = 1;
  control.GetCommonInteriorColor(fill, bNone);
  if (m_pFillButton)
    m_pFillButton->SetColor(bNone ? 0xFFFFFF : fill);
  for (bool bStart : {true, false}) {
    QComboBox* pList = GetEndingList(bStart);
    if (!pList)
      continue;
    int code = 0;
    const int common = bStart ? control.GetCommonStartEnding(code) : control.GetCommonEndEnding(code);
    // Three cases: a shared code selects its item, a shared code that the list lacks falls back to
    // item 0, "None", and differing endings clear the selection.
    const int item = common ? std::max(0, pList->findData(code)) : -1;
    pList->setCurrentIndex(item);
  }
  int opacity = 100;
  const int bCommon = control.GetCommonOpacity(opacity);
  // Without a common opacity, a 0 is shown as 100; another value left by the call is shown as it
  // is.
  if (!bCommon && opacity == 0)
    opacity = 100;
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kOpacityEdit)))
    pEdit->setText(QString::number(opacity));
  if (m_pSlider)
    m_pSlider->setValue(opacity);
  int bCaption = 0;
  control.GetCommonCaption(bCaption);
  CheckDlgButton(kCaptionCheck, bCaption ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Common path of the page's edits: fn changes the comments inside one undo group, so a single undo
// takes back the edit for the whole selection. The inner block ends the data control before the
// group is closed. UpdatePage then reads everything back, so the controls show what the comments
// really hold.
template <typename Fn>
void CPDE_MarkupAnnotPropertyAppearance::Apply(Fn fn) {
  IPDE_PEDocument* pDoc = Document();
  if (!pDoc || m_bReentry)
    return;
  IPDE_Undo* pUndo = GetUndo(GetApp());
  if (pUndo)
    pUndo->BeginGroup(pDoc, kUndoText, 1);
  {
    CPDE_MarkupAnnotDataControl control(pDoc, 0);
    fn(control);
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  pDoc->SetModified();
  UpdatePage();
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyWidth(int nWidth) {
  Apply([&](CPDE_MarkupAnnotDataControl& c) { c.SetBorderWidth(std::clamp(nWidth, 0, 12)); });
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyStyleItem(int nItem) {
  if (nItem < 0 || nItem > 8)
    return;
  Apply([&](CPDE_MarkupAnnotDataControl& c) {
    if (nItem == 0) {
      // The effect is cleared first because FillValues lets effect 1 win over the style; a comment
      // that kept it would still be shown with an effect item.
      c.SetBorderEffect(0, 0);
      c.SetBorderStyle(1);
    } else if (nItem <= 6) {
      c.SetBorderEffect(0, 0);
      c.SetBorderStyle(2);
      c.SetDashPattern(m_DashStyles[nItem - 1]);
    } else {
      c.SetBorderEffect(1, 0);
      // Item 7 stands for intensity 1 and item 8 for 2, matching the choice in FillValues.
      c.SetEffectIntensity(nItem == 7 ? 1 : 2);
    }
  });
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyColor(bool bFill, COLORREF color) {
  Apply([&](CPDE_MarkupAnnotDataControl& c) {
    if (bFill)
      c.SetInteriorColor(color, 0);
    else
      c.SetColor(color, 1);
  });
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyEndingItem(bool bStart, int nItem) {
  // Also catches -1, the index of a list without a selection. Item 1 gives code 4, item 9 code 9.
  if (nItem < 0 || nItem > 9)
    return;
  const int code = kEndingOrder[nItem];
  Apply([&](CPDE_MarkupAnnotDataControl& c) {
    if (bStart)
      c.SetStartEnding(code);
    else
      c.SetEndEnding(code);
  });
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyOpacity(int nOpacity) {
  Apply([&](CPDE_MarkupAnnotDataControl& c) { c.SetOpacity(std::clamp(nOpacity, 0, 100), 1, nullptr); });
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyCaption(int bCaption) {
  IPDE_PEDocument* pDoc = Document();
  IPDE_Undo* pUndo = GetUndo(GetApp());
  Apply([&](CPDE_MarkupAnnotDataControl& c) {
    // Goes through the comments itself instead of using a setter of the data control, so the date,
    // the redraw and the undo item are handled here for each comment.
    for (int i = 0; i < c.GetCount(); ++i) {
      CPDE_MarkupAnnot* p = c.GetAt(i);
      int old = 0;
      p->GetCaption(old);
      // A comment that already has the value keeps its date and gets no undo item.
      if (old == bCaption)
        continue;
      CPDE_DateTime oldDate;
      // The old date has to be read before the change; the same "now" goes into both the comment
      // and the undo item, so redo restores exactly this date.
      p->GetModDate(oldDate);
      p->SetCaption(bCaption);
      p->ResetAppearance();
      p->Invalidate();
      const CPDE_DateTime now;
      p->SetModDate(now);
      p->MarkReported();
      if (pUndo && !pUndo->IsBusy(pDoc)) {
        auto* pItem = new CPDE_MarkupAnnotProPageUndoItem(p);
        pItem->RecordCaption(old, bCaption);
        pItem->RecordDates(oldDate, now);
        pUndo->AddItem(pDoc, pItem, 0);
      }
    }
  });
}

void CPDE_MarkupAnnotPropertyAppearance::ApplyAsDefaults() {
  IPDE_PEDocument* pDoc = Document();
  if (!pDoc)
    return;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  // Leaves the comments as they are, so there is no undo group and no SetModified.
  control.SaveAsDefaults();
}

void CPDE_MarkupAnnotPropertyAppearance::OnSliderMoved(int value) {
  if (!m_bInitialised || m_bReentry)
    return;
  // Keeps the edit box's change from returning through OnCommand as an ApplyOpacity with an undo
  // step of its own.
  m_bReentry = 1;
  SetDlgItemInt(kOpacityEdit, value);
  m_bReentry = 0;
  IPDE_PEDocument* pDoc = Document();
  if (!pDoc)
    return;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  int opacity = 100;
  if (!control.GetCommonOpacity(opacity) || opacity != value) {
    // The 0 marks a live change, which is left out of the undo list. A drag from 100 to 40 passes
    // many values here, and only kCommitChange records the step, using the opacities saved at
    // kBeginChange.
    control.SetOpacity(value, 0, nullptr);
    pDoc->SetModified();
  }
}

BOOL CPDE_MarkupAnnotPropertyAppearance::OnCommand(UINT id, UINT code) {
  if (m_bReentry)
    return CPDE_PageDialog::OnCommand(id, code);
  switch (id) {
    case kWidthEdit:
      if (code == platform::EN_CHANGE) {
        BOOL ok = FALSE;
        const int width = GetDlgItemInt(kWidthEdit, &ok, FALSE);
        // A number outside 0 to 12 is ignored rather than clamped, so the comments keep their
        // width while such a number stands in the box.
        if (ok && width >= 0 && width <= 12)
          ApplyWidth(width);
      }
      return TRUE;
    case kStyleList:
      if (code == platform::CBN_SELCHANGE && m_pStyleList)
        ApplyStyleItem(m_pStyleList->currentIndex());
      return TRUE;
    case kStartList:
    case kEndList:
      if (code == platform::CBN_SELCHANGE)
        if (QComboBox* pList = GetEndingList(id == kStartList))
          ApplyEndingItem(id == kStartList, pList->currentIndex());
      return TRUE;
    case kColorButton:
    case kFillButton: {
      CPDE_ColorButton* pButton = id == kColorButton ? m_pColorButton : m_pFillButton;
      COLORREF chosen = pButton ? pButton->GetColor() : 0;
      // The picker starts with the button's colour; if it is cancelled, nothing is applied.
      if (platform::GetModalService()->ChooseColor(this, chosen, &chosen))
        ApplyColor(id == kFillButton, chosen);
      return TRUE;
    }
    case kOpacityEdit:
      // While the slider has the focus, a change in this box is taken as its echo and not as
      // typing.
      if (code == platform::EN_CHANGE && !(m_pSlider && m_pSlider->hasFocus())) {
        BOOL ok = FALSE;
        const int opacity = GetDlgItemInt(kOpacityEdit, &ok, FALSE);
        if (ok && opacity >= 0 && opacity <= 100)
          ApplyOpacity(opacity);
      }
      return TRUE;
    case kCaptionCheck:
      ApplyCaption(IsDlgButtonChecked(kCaptionCheck) == platform::BST_CHECKED ? 1 : 0);
      return TRUE;
    case kDefaultButton:
      ApplyAsDefaults();
      return TRUE;
    default:
      return CPDE_PageDialog::OnCommand(id, code);
  }
}

void CPDE_MarkupAnnotPropertyAppearance::DrawDefaultButton(const DRAWITEMSTRUCT* pItem) {
  if (!pItem || !pItem->hDC)
    return;
  const bool bPushed = (pItem->itemState & platform::ODS_SELECTED) != 0;
  const bool bFlat = (pItem->itemState & platform::ODS_DISABLED) != 0;
  auto* pModule = dynamic_cast<CPDE_MarkupAnnotModule*>(GetApp() ? GetApp()->GetModuleByName("MarkupAnnot") : nullptr);
  CFX_DIBitmap* pBitmap = pModule ? (bPushed ? pModule->GetPushedButtonBitmap() : pModule->GetButtonBitmap()) : nullptr;
  // The push-button frame: lighter when flat, darker when pushed.
  HBRUSH face = platform::CreateSolidBrush(bPushed ? 0xD8D8D8 : 0xF0F0F0);
  HBRUSH frame = platform::CreateSolidBrush(bFlat ? 0xB0B0B0 : 0x707070);
  platform::FillRect(pItem->hDC, &pItem->rcItem, face);
  platform::FrameRect(pItem->hDC, &pItem->rcItem, frame);
  if (pBitmap) {
    // The picture covers 2 to 20 in both directions normally, and 3 to 22 when the button is flat
    // or pushed.
    const int shift = bFlat || bPushed ? 1 : 0;
    const int size = bFlat || bPushed ? 19 : 18;
    const RECT dest{2 + shift, 2 + shift, 2 + shift + size, 2 + shift + size};
    platform::DrawDIBitmap(pItem->hDC, dest, pBitmap);
  }
  if (pItem->itemState & platform::ODS_FOCUS) {
    const RECT inner{pItem->rcItem.left + 2, pItem->rcItem.top + 2, pItem->rcItem.right - 2, pItem->rcItem.bottom - 2};
    platform::FrameRect(pItem->hDC, &inner, frame);
  }
  // Both brushes are made by this function and used up to here, so a return added above would have
  // to delete them too.
  platform::DeleteBrush(face);
  platform::DeleteBrush(frame);
}

LRESULT CPDE_MarkupAnnotPropertyAppearance::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (pItem && pItem->CtlID == kDefaultButton) {
        DrawDefaultButton(pItem);
        return 1;
      }
      break;
    }
    case CPDE_MarkupAnnotSliderCtrl::kBeginChange: {
      // Clearing first keeps the values of an earlier drag, perhaps of other comments, out of the
      // new snapshot.
      m_OldOpacities.clear();
      CPDE_MarkupAnnotDataControl control(reinterpret_cast<IPDE_PEDocument*>(wParam), 0);
      control.SnapshotOpacity(m_OldOpacities);
      return 1;
    }
    case CPDE_MarkupAnnotSliderCtrl::kCommitChange: {
      auto* pDoc = reinterpret_cast<IPDE_PEDocument*>(wParam);
      if (!pDoc || !m_pSlider)
        return 1;
      const int value = m_pSlider->value();
      IPDE_Undo* pUndo = GetUndo(GetApp());
      if (pUndo)
        pUndo->BeginGroup(pDoc, kUndoText, 1);
      {
        CPDE_MarkupAnnotDataControl control(pDoc, 0);
        // The comments already show the final opacity from the live changes, so the old values for
        // undo must come from the snapshot and not from the comments.
        control.SetOpacity(value, 1, &m_OldOpacities);
      }
      if (pUndo)
        pUndo->EndGroup(pDoc, 0);
      pDoc->SetModified();
      return 1;
    }
    default:
      break;
  }
  return CPDE_PageDialog::OnMessage(message, wParam, lParam);
}
