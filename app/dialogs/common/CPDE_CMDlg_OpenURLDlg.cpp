/*
 * Lets the user type a web address or pick one from a stored list, and keeps that list in the
 * settings store. OnInitDialog fills the box from the store and then shows the current address.
 * OnOK trims the entry, puts it in m_URL and has SaveHistory rebuild the stored values from the
 * box, which therefore has to hold the loaded list by then. Without a registry manager the dialog
 * still works, but with no history.
 */
#include "app/dialogs/common/CPDE_CMDlg_OpenURLDlg.h"

#include <QComboBox>

#include "api/IReader_RegistryManager.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2193;
constexpr UINT kAddressBox = 2195;
constexpr const FX_WCHAR* kHistorySection = u"WebLinkEditURL\\WebLinkList";

// The first item after `from` (wrapping round) that starts with the text,
// compared without case; -1 when none.
int FindPrefix(const QComboBox* box, const QString& text, int from) {
  const int count = box->count();
  // Visits `from` itself last: with three items and `from` 0 the order is 1, 2, 0. An empty box
  // skips the loop, so there is no modulo by zero.
  for (int step = 1; step <= count; ++step) {
    const int i = (from + step) % count;
    if (box->itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

}  // namespace

CPDE_CMDlg_OpenURLDlg::CPDE_CMDlg_OpenURLDlg(IPDE_App* pApp, QWidget* parent, const CFX_WideString& url)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_URL(url), m_pApp(pApp) {}

QComboBox* CPDE_CMDlg_OpenURLDlg::Box() const {
  return qobject_cast<QComboBox*>(GetDlgItem(kAddressBox));
}

BOOL CPDE_CMDlg_OpenURLDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kTemplate);
  // Entered addresses join the list only through the saved history, and
  // what is typed stays as typed (no completion from the list).
  if (QComboBox* box = Box()) {
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
  }
  LoadHistory();
  // Comes after LoadHistory because the first item added to an empty combo box becomes its current
  // text and would replace the address.
  if (QComboBox* box = Box()) box->setEditText(platform::ToQString(m_URL));
  return TRUE;
}

void CPDE_CMDlg_OpenURLDlg::LoadHistory() {
  IReader_RegistryManager* registry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  QComboBox* box = Box();
  if (!registry || !box) return;
  const int count = registry->CountValues(kHistorySection);
  for (int i = 0; i < count; ++i) {
    CFX_WideString name;
    registry->GetValueName(name, kHistorySection, i);
    CFX_WideString value;
    registry->GetString(value, kHistorySection, name.c_str(), u"");
    // Items stand in the order the store lists them. Empty values are left out, so the next save
    // numbers the rest without gaps.
    if (!value.IsEmpty()) box->addItem(platform::ToQString(value));
  }
}

void CPDE_CMDlg_OpenURLDlg::SaveHistory() {
  IReader_RegistryManager* registry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  QComboBox* box = Box();
  if (!registry || !box) return;
  // Runs from the last index down, because deleting a value moves the ones after it and an upward
  // loop would skip some.
  for (int i = registry->CountValues(kHistorySection) - 1; i >= 0; --i) {
    CFX_WideString name;
    registry->GetValueName(name, kHistorySection, i);
    registry->DeleteValue(kHistorySection, name.c_str());
  }
  const QString text = box->currentText();
  int number = 0;
  if (box->count() == 0 || FindPrefix(box, text, 0) < 0) {
    registry->WriteString(kHistorySection, u"L0", platform::FromQString(text).c_str());
    // A new address takes L0 and moves the list down by one: two old items then become L1 and L2.
    // Otherwise they start at L0.
    number = 1;
  }
  for (int i = 0; i < box->count(); ++i) {
    CFX_WideString name;
    name.Format(u"L%d", number++);
    registry->WriteString(kHistorySection, name.c_str(), platform::FromQString(box->itemText(i)).c_str());
  }
}

void CPDE_CMDlg_OpenURLDlg::OnOK() {
  QComboBox* box = Box();
  if (!box) return;
  QString text = box->currentText();
  qsizetype begin = 0;
  while (begin < text.size() && text[begin] == u' ') ++begin;
  qsizetype end = text.size();
  while (end > begin && text[end - 1] == u' ') --end;
  const QString trimmed = text.mid(begin, end - begin);
  // An entry of nothing but spaces leaves the dialog open, with m_URL and the history untouched.
  if (trimmed.isEmpty()) return;
  m_URL = platform::FromQString(trimmed);
  SaveHistory();
  EndDialog(IDOK);
}
