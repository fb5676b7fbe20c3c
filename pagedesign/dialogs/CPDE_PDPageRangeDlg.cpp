/*
 * Keeps a page choice in three places: the public members, the controls, and a snapshot that
 * Cancel puts back. LoadRange turns a zero-based record into 1-based members and takes the
 * snapshot; Refresh then moves the members into the controls. User input arrives through OnCommand
 * and the spin handling in OnMessage, which correct the numbers, store them and call Notify.
 * IsSelectionValid reads the range from the controls, so an edit has to be written before it is
 * asked. The page count must be set before LoadRange, which measures the record against it.
 */
#include "pagedesign/dialogs/CPDE_PDPageRangeDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kSubsetTexts[] = {4411, 4417, 4418};  // all, even, odd
constexpr UINT kInvalidSelectionText = 6181;

}  // namespace

// One flag serves all instances: after an owner's answer other than 1, later dialogs stay silent
// too.
int& CPDE_PDPageRangeDlg::NotificationFlag() {
  static int flag = 1;
  return flag;
}

CPDE_PDPageRangeDlg::CPDE_PDPageRangeDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule), m_pOwner(pOwner) {}

CFX_WideString CPDE_PDPageRangeDlg::SubsetText(int subset) const {
  return m_pModule && subset >= 0 && subset <= 2 ? m_pModule->LoadText(kSubsetTexts[subset]) : CFX_WideString();
}

void CPDE_PDPageRangeDlg::LoadRange(_tagPDE_PD_PAGERANGE* pRange, int) {
  if (!pRange) return;
  // With 10 pages, a start of 12 falls back to 0 and an end of 14 becomes 9, shown as page 10.
  // With a page count of 0 the end becomes -1, which selects the all-pages branch below.
  if (pRange->start + 1 > m_PageCount) pRange->start = 0;
  if (pRange->end + 1 > m_PageCount) pRange->end = m_PageCount - 1;
  // A record with neither flag set leaves m_Subset as it was.
  if (pRange->even && pRange->odd)
    m_Subset = 0;
  else if (pRange->even)
    m_Subset = 1;
  else if (pRange->odd)
    m_Subset = 2;
  if (pRange->start < 0 || pRange->end < 0) {
    m_AllPages = 1;
    m_FirstPage = 1;
    m_LastPage = m_PageCount;
  } else {
    m_AllPages = 0;
    m_FirstPage = pRange->start + 1;
    m_LastPage = pRange->end + 1;
  }
  // Taken after the corrections, so Cancel returns to the corrected range rather than to the raw
  // record.
  m_LoadedAllPages = m_AllPages;
  m_LoadedFirst = m_FirstPage;
  m_LoadedLast = m_LastPage;
  m_LoadedSubset = m_Subset;
  if (IsCreated()) Refresh();
}

int CPDE_PDPageRangeDlg::EditValue(UINT id) const { return GetDlgItemInt(id); }

void CPDE_PDPageRangeDlg::SetEditValue(UINT id, int value) { SetDlgItemInt(id, value); }

BOOL CPDE_PDPageRangeDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  if (auto* pBox = qobject_cast<QComboBox*>(GetDlgItem(kSubset))) {
    pBox->clear();
    int widest = 0;
    const QFontMetrics metrics(pBox->font());
    for (int i = 0; i < 3; ++i) {
      const QString text = platform::ToQString(SubsetText(i));
      pBox->insertItem(i, text);
      widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const int scrollBar = pBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Widens the drop-down list to its longest text plus a scroll bar and the width of one digit,
    // so that translated entries fit.
    pBox->view()->setMinimumWidth(widest + scrollBar + metrics.horizontalAdvance(QStringLiteral("0")));
  }
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kFirstSpin)))
    pSpin->SetBuddy(GetDlgItem(kFirstEdit), false);
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kLastSpin)))
    pSpin->SetBuddy(GetDlgItem(kLastEdit), false);
  NotifyKillFocus(this, kFirstEdit);
  NotifyKillFocus(this, kLastEdit);
  // The list must be filled by now, because Refresh finds the subset by its text. This can already
  // send a notification to the owner.
  Refresh();
  SetDlgItemInt(kPageCountLabel, m_PageCount);
  return TRUE;
}

void CPDE_PDPageRangeDlg::SelectSubsetEntry(int subset) {
  auto* pBox = qobject_cast<QComboBox*>(GetDlgItem(kSubset));
  if (!pBox) return;
  const QString text = platform::ToQString(SubsetText(subset));
  for (int i = 0; i < pBox->count(); ++i) {
    if (pBox->itemText(i).startsWith(text)) {
      pBox->setCurrentIndex(i);
      return;
    }
  }
}

void CPDE_PDPageRangeDlg::Refresh() {
  // Leaves the edits alone for an unset or reversed range, such as the initial m_LastPage of -1.
  if (m_FirstPage > 0 && m_LastPage > 0 && m_LastPage >= m_FirstPage) {
    SetEditValue(kFirstEdit, m_FirstPage);
    SetEditValue(kLastEdit, m_LastPage);
  }
  auto* pBox = qobject_cast<QComboBox*>(GetDlgItem(kSubset));
  const QString text = platform::ToQString(SubsetText(m_Subset));
  for (int i = 0; pBox && i < pBox->count(); ++i) {
    if (pBox->itemText(i).startsWith(text)) {
      pBox->setCurrentIndex(i);
      // Runs the same check as a choice by the user, so a loaded subset that selects no page is
      // reset to all pages with a message.
      SubsetChanged();
      break;
    }
  }
  ShowRangeChoice();
}

void CPDE_PDPageRangeDlg::ShowRangeChoice() {
  CheckRadioButton(kAllPages, kPagesFrom, m_AllPages ? kAllPages : kPagesFrom);
  const BOOL range = m_AllPages ? FALSE : TRUE;
  for (UINT id : {kFirstEdit, kFirstSpin, kLastEdit, kLastSpin}) EnableDlgItem(id, range);
}

BOOL CPDE_PDPageRangeDlg::IsSelectionValid() const {
  if (m_Subset == 0) return TRUE;
  // Among all pages, even numbers need a second page, while page 1 already satisfies odd.
  if (IsDlgButtonChecked(kAllPages) == platform::BST_CHECKED)
    return m_PageCount > 1 || m_Subset == 2 ? TRUE : FALSE;
  const int f = EditValue(kFirstEdit), l = EditValue(kLastEdit);
  // Two consecutive pages contain both an even and an odd number. A single page has to match by
  // itself: 4 to 4 passes for even and fails for odd.
  if (l - f > 0) return TRUE;
  return (m_Subset == 1 && l % 2 == 0) || (m_Subset == 2 && l % 2 != 0) ? TRUE : FALSE;
}

void CPDE_PDPageRangeDlg::SubsetChanged() {
  auto* pBox = qobject_cast<QComboBox*>(GetDlgItem(kSubset));
  const CFX_WideString chosen = pBox ? platform::FromQString(pBox->currentText()) : CFX_WideString();
  if (chosen == SubsetText(0))
    m_Subset = 0;
  else if (chosen == SubsetText(2))
    m_Subset = 2;
  else if (chosen == SubsetText(1))
    m_Subset = 1;
  // m_Subset is already updated here, since the check reads it. After a fallback to all pages the
  // owner is still notified.
  if (!IsSelectionValid()) {
    SelectSubsetEntry(0);
    m_Subset = 0;
    PageDesignMessage(m_pModule, kInvalidSelectionText, MB_OK | MB_ICONINFORMATION);
  }
  Notify();
}

void CPDE_PDPageRangeDlg::Notify() {
  int& flag = NotificationFlag();
  if (flag != 1) return;
  // Cleared while the owner handles the message, so changes it causes in the meantime send
  // nothing; its answer then decides whether notifications go on.
  flag = 0;
  _tagPDE_PD_PAGERANGE unset;
  auto* pOwner = dynamic_cast<platform::MessageWindow*>(m_pOwner);
  // The record is a local that is not filled from the dialog's choice, and its address is good
  // only until SendMessage returns.
  flag = pOwner ? static_cast<int>(pOwner->SendMessage(kPDE_RangeMessage, 0, reinterpret_cast<LPARAM>(&unset))) : 0;
}

BOOL CPDE_PDPageRangeDlg::OnCommand(UINT id, UINT code) {
  const bool fromChecked = IsDlgButtonChecked(kPagesFrom) == platform::BST_CHECKED;
  switch (id) {
    case kAllPages:
    case kPagesFrom:
      if (code == BN_CLICKED) {
        m_AllPages = id == kAllPages ? 1 : 0;
        ShowRangeChoice();
        Notify();
      }
      return TRUE;
    case kFirstEdit:
      if (code == platform::EN_CHANGE && fromChecked && !m_bSpinning) {
        int v = EditValue(kFirstEdit);
        const int last = EditValue(kLastEdit);
        // Corrected on each change: with a last page of 8, typing 12 turns into 8, and 0 turns
        // into 1.
        if (v <= 0 || v > last) {
          v = v <= 0 ? 1 : last;
          SetEditValue(kFirstEdit, v);
        }
        if (v != m_FirstPage) {
          m_FirstPage = v;
          Notify();
        }
      } else if (code == EN_KILLFOCUS) {
        m_FirstPage = EditValue(kFirstEdit);
        Notify();
      }
      return TRUE;
    case kLastEdit:
      // The last page waits until the focus leaves. With a first page of 5, correcting during
      // typing would turn the "1" of "12" into 5 before the "2" arrives.
      if (code == EN_KILLFOCUS && fromChecked) {
        // std::clamp needs its lower bound no greater than the upper one. The std::min ensures
        // that when the first page exceeds the page count: 12 with 10 pages gives 10 to 10.
        const int v = std::clamp(EditValue(kLastEdit), std::min(EditValue(kFirstEdit), m_PageCount), m_PageCount);
        if (v != EditValue(kLastEdit)) SetEditValue(kLastEdit, v);
        if (v != m_LastPage) {
          m_LastPage = v;
          Notify();
        }
      }
      return TRUE;
    case kSubset:
      if (code == platform::CBN_SELCHANGE) SubsetChanged();
      return TRUE;
    default:
      return platform::CDialogEx::OnCommand(id, code);
  }
}

LRESULT CPDE_PDPageRangeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam && (wParam == kFirstSpin || wParam == kLastSpin)) {
    const auto* pChange = reinterpret_cast<const NMUPDOWN*>(lParam);
    if (pChange->hdr.code != UDN_DELTAPOS) return 0;
    const bool first = wParam == kFirstSpin;
    const UINT edit = first ? kFirstEdit : kLastEdit;
    int& stored = first ? m_FirstPage : m_LastPage;
    const int low = first ? 1 : EditValue(kFirstEdit);
    const int high = first ? EditValue(kLastEdit) : m_PageCount;
    // The delta is subtracted, so -1 raises 5 to 6. At a limit the clamped value equals the stored
    // one and nothing is sent.
    const int v = std::clamp(EditValue(edit) - pChange->iDelta, std::min(low, high), high);
    if (v != stored) {
      // The edit's own change handling stays out of it: the spin decides.
      m_bSpinning = true;
      SetEditValue(edit, v);
      // The edit is written first because the check reads it. With even pages 4 to 5, spinning the
      // first page to 5 would leave only page 5, so the edit goes back to 4, without a message.
      if (IsSelectionValid()) {
        stored = v;
        Notify();
      } else {
        SetEditValue(edit, stored);
      }
      m_bSpinning = false;
    }
    return 1;  // the spin's own position stays
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_PDPageRangeDlg::OnOK() {
  // The numbers are taken over even when all pages are chosen, so m_AllPages has to be looked at
  // before them.
  m_AllPages = IsDlgButtonChecked(kAllPages) == platform::BST_CHECKED ? 1 : 0;
  m_FirstPage = EditValue(kFirstEdit);
  m_LastPage = EditValue(kLastEdit);
  if (IsSelectionValid()) {
    EndDialog(IDOK);
    return;
  }
  // An invalid choice keeps the dialog open with the subset reset to all, and a further OK is
  // needed to close it.
  SelectSubsetEntry(0);
  m_Subset = 0;
  PageDesignMessage(m_pModule, kInvalidSelectionText, MB_OK | MB_ICONINFORMATION);
}

void CPDE_PDPageRangeDlg::OnCancel() {
  // Only the members go back, and no notification is sent; an owner that followed the changes has
  // to read them again after Cancel.
  m_AllPages = m_LoadedAllPages;
  m_FirstPage = m_LoadedFirst;
  m_LastPage = m_LoadedLast;
  m_Subset = m_LoadedSubset;
  EndDialog(IDCANCEL);
}
