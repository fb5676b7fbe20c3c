/*
 * Lets the user choose a date format, a page-number format and a first page number. OnInitDialog
 * fills both lists from texts with one name per line and selects the current formats by name. The
 * first page number is kept in m_StartPage as it is typed or stepped, whereas the two formats are
 * taken over in OnOK.
 */
#include "pagedesign/dialogs/CPDE_HF_PageNumDataFormatDlg.h"

#include <QComboBox>

#include <cstdlib>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kDateNamesText = 4557;
constexpr UINT kPageNamesText = 4553;

// The entry a case-insensitive prefix search finds, -1 for none.
int FindPrefix(QComboBox* pBox, const CFX_WideString& text) {
  const QString prefix = platform::ToQString(text);
  // An empty prefix has to be ruled out, because every entry starts with the empty string and the
  // first would be chosen.
  for (int i = 0; pBox && !prefix.isEmpty() && i < pBox->count(); ++i)
    if (pBox->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
  return -1;
}

}  // namespace

CPDE_HF_PageNumDataFormatDlg::CPDE_HF_PageNumDataFormatDlg(CPDE_PageDesignModule* pModule, int bates, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule), m_bBates(bates) {}

BOOL CPDE_HF_PageNumDataFormatDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  SetDlgItemInt(kStartPage, m_StartPage);
  if (auto* pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kStartSpin)))
    pSpin->SetBuddy(GetDlgItem(kStartPage), false);
  PageDesignFormats formats;
  if (auto* pDates = qobject_cast<QComboBox*>(GetDlgItem(kDateList))) {
    pDates->clear();
    const QString names = platform::ToQString(m_pModule ? m_pModule->LoadText(kDateNamesText) : CFX_WideString());
    // Without a module the text is empty and split gives one empty entry. No name matches it, so
    // nothing is selected and OnOK does not close the dialog.
    for (const QString& name : names.split(u'\n')) pDates->addItem(name);
    CFX_WideString current;
    formats.GetDateFormatName(m_DateFormat, &current);
    pDates->setCurrentIndex(FindPrefix(pDates, current));
  }
  if (auto* pPages = qobject_cast<QComboBox*>(GetDlgItem(kPageList))) {
    pPages->clear();
    const QStringList names =
        platform::ToQString(m_pModule ? m_pModule->LoadText(kPageNamesText) : CFX_WideString()).split(u'\n');
    // The last format in the table is offered in Bates mode alone.
    const int count = m_bBates ? PageDesignFormats::kPageFormatCount : PageDesignFormats::kPageFormatCount - 1;
    for (int i = 0; i < count && i < names.size(); ++i) {
      pPages->addItem(names[i]);
      // The names are registered before the current one is looked up, so the lookup compares texts
      // in the same language.
      PageDesignFormats::SetPageFormatName(i, platform::FromQString(names[i]));
    }
    CFX_WideString current;
    formats.GetPageFormatName(m_PageFormat, &current);
    // A format outside the table is looked up by format 0's name ("1"),
    // which GetPageFormatName gives for it.
    pPages->setCurrentIndex(FindPrefix(pPages, current));
  }
  return TRUE;
}

BOOL CPDE_HF_PageNumDataFormatDlg::OnCommand(UINT id, UINT code) {
  if (id == kStartPage && code == platform::EN_CHANGE) {
    const CFX_WideString text = GetDlgItemText(kStartPage);
    // Text that does not start with a number reads as 0, and strtoll caps huge numbers at its
    // maximum; both fall outside 1 to 2147483647 and put 1 back. "12x" reads as 12.
    const long long value = std::strtoll(text.UTF8Encode().c_str(), nullptr, 10);
    if (value <= 0 || value > 2147483647LL) {
      m_StartPage = 1;
      SetDlgItemInt(kStartPage, 1);
    } else {
      m_StartPage = static_cast<int>(value);
    }
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

LRESULT CPDE_HF_PageNumDataFormatDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  UINT spin = 0;
  int step = 0;
  if (SpinStep(message, wParam, lParam, &spin, &step) && spin == kStartSpin) {
    // The step is subtracted: with 5 in the field, a step of -1 gives 6. The result is held at 0
    // or above.
    const int value = std::max(0, GetDlgItemInt(kStartPage) - step);
    m_StartPage = value;
    SetDlgItemInt(kStartPage, value);
    return 1;
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_HF_PageNumDataFormatDlg::OnOK() {
  auto* pDates = qobject_cast<QComboBox*>(GetDlgItem(kDateList));
  auto* pPages = qobject_cast<QComboBox*>(GetDlgItem(kPageList));
  // A list with nothing selected has index -1; the dialog then stays open and the formats keep
  // their values.
  if (!pDates || !pPages || pDates->currentIndex() < 0 || pPages->currentIndex() < 0) return;
  PageDesignFormats formats;
  CFX_WideString pageName, dateName;
  // The list position is turned into a name and the name into the stored index, through the same
  // table that filled the list.
  formats.GetPageFormatName(pPages->currentIndex(), &pageName);
  m_PageFormat = formats.GetPageFormatIndex(pageName);
  formats.GetDateFormatName(pDates->currentIndex(), &dateName);
  m_DateFormat = formats.GetDateFormatIndex(dateName);
  EndDialog(IDOK);
}
