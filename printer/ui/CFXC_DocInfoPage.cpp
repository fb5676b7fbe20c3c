/*
 * Moves the document information between a CFXC_DocInfoSettings object and the page's edit boxes.
 * RegisterPage records the page as the current instance, through which the static DialogProc
 * reaches it. OnInitDialog fills the controls, a click on the check box empties or refills the
 * five editable texts, and OnApply copies the controls into the settings before writing the job
 * file. The settings object is not freed here, and the handlers test it for null before use.
 */
#include "printer/ui/CFXC_DocInfoPage.h"

#include <QLineEdit>

#include "platform/ui/window_functions.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/core_access.h"
#include "printer/ui/framework_wrappers.h"

namespace {

CFXC_DocInfoPage* s_pInstance = nullptr;
constexpr int kTextUnits = 260;

}  // namespace

CFXC_DocInfoPage::CFXC_DocInfoPage(HANDLE hInstance, CFXC_DocInfoSettings* settings)
    : CFXC_PropertyPage(hInstance, nullptr, FXC_IDD_DOCINFO), m_pSettings(settings) {}

CFXC_DocInfoPage::~CFXC_DocInfoPage() {
  // A page registered later may hold the slot by now, so it is cleared only while it still points
  // to this page.
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_DocInfoPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"DocumentInfo", buffer, capacity);
}

void CFXC_DocInfoPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_DOCINFO, &DialogProc);
}

intptr_t CFXC_DocInfoPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

void CFXC_DocInfoPage::ShowTexts(BOOL shown) {
  const CFX_WideString empty;
  FXC_SetItemText(m_hWnd, IDC_DOCINFO_TITLE, shown ? m_pSettings->m_Title : empty);
  FXC_SetItemText(m_hWnd, IDC_DOCINFO_SUBJECT, shown ? m_pSettings->m_Subject : empty);
  FXC_SetItemText(m_hWnd, IDC_DOCINFO_AUTHOR, shown ? m_pSettings->m_Author : empty);
  FXC_SetItemText(m_hWnd, IDC_DOCINFO_KEYWORDS, shown ? m_pSettings->m_Keywords : empty);
  FXC_SetItemText(m_hWnd, IDC_DOCINFO_CREATOR, shown ? m_pSettings->m_Creator : empty);
  // Relies on the five ids being consecutive, 1508 to 1512. The producer, 1513, lies outside the
  // range, so ticking the box never enables it.
  for (int id = IDC_DOCINFO_TITLE; id <= IDC_DOCINFO_CREATOR; ++id)
    FXC_EnableItem(m_hWnd, id, shown);
}

BOOL CFXC_DocInfoPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  if (!m_pSettings) return 1;
  FXC_SetItemText(m_hWnd, IDC_DOCINFO_PRODUCER, m_pSettings->m_Producer);
  FXC_EnableItem(m_hWnd, IDC_DOCINFO_PRODUCER, FALSE);
  // Only the value 1 counts as ticked here; any other number shows the box cleared and the texts
  // empty.
  FXC_Check(m_hWnd, IDC_DOCINFO_ADD, m_pSettings->m_bAddDocInfo == 1);
  ShowTexts(m_pSettings->m_bAddDocInfo == 1);
  for (int id = IDC_DOCINFO_TITLE; id <= IDC_DOCINFO_PRODUCER; ++id) {
    // Qt also cuts text already in the box, so a stored title of 258 units is shown as 255. The
    // limit is below kTextUnits, so Left(260) takes nothing more from a box limited here.
    if (auto* edit = qobject_cast<QLineEdit*>(platform::WidgetFromWindow(FXC_GetDlgItem(m_hWnd, id))))
      edit->setMaxLength(255);
  }
  return 1;
}

BOOL CFXC_DocInfoPage::OnCommand(HWND hControl, UINT id) {
  if (id != IDC_DOCINFO_ADD || !m_pSettings) return 0;
  const BOOL ticked = FXC_IsChecked(m_hWnd, IDC_DOCINFO_ADD);
  if (!ticked) {
    // Keep what was typed, to show it again when the box is ticked.
    m_pSettings->m_Title = FXC_GetItemText(m_hWnd, IDC_DOCINFO_TITLE).Left(kTextUnits);
    m_pSettings->m_Subject = FXC_GetItemText(m_hWnd, IDC_DOCINFO_SUBJECT).Left(kTextUnits);
    m_pSettings->m_Author = FXC_GetItemText(m_hWnd, IDC_DOCINFO_AUTHOR).Left(kTextUnits);
    m_pSettings->m_Keywords = FXC_GetItemText(m_hWnd, IDC_DOCINFO_KEYWORDS).Left(kTextUnits);
    m_pSettings->m_Creator = FXC_GetItemText(m_hWnd, IDC_DOCINFO_CREATOR).Left(kTextUnits);
  }
  // Must come after the saving above: with the box cleared this empties the fields, and with it
  // ticked it fills them from the settings.
  ShowTexts(ticked);
  return 1;
}

BOOL CFXC_DocInfoPage::OnApply(NMHDR* header) {
  // An answer of 0 counts as not handled in CFXC_Dialog::WindowProc.
  if (!FXC_GetPrinterContext() || !m_pSettings) return 0;
  CFXC_DocInfoSettings& s = *m_pSettings;
  s.m_bAddDocInfo = FXC_IsChecked(m_hWnd, IDC_DOCINFO_ADD);
  s.m_Title = FXC_GetItemText(m_hWnd, IDC_DOCINFO_TITLE).Left(kTextUnits);
  s.m_Subject = FXC_GetItemText(m_hWnd, IDC_DOCINFO_SUBJECT).Left(kTextUnits);
  s.m_Author = FXC_GetItemText(m_hWnd, IDC_DOCINFO_AUTHOR).Left(kTextUnits);
  s.m_Keywords = FXC_GetItemText(m_hWnd, IDC_DOCINFO_KEYWORDS).Left(kTextUnits);
  s.m_Creator = FXC_GetItemText(m_hWnd, IDC_DOCINFO_CREATOR).Left(kTextUnits);
  s.m_Producer = FXC_GetItemText(m_hWnd, IDC_DOCINFO_PRODUCER).Left(kTextUnits);
  s.WriteJobFile();
  return 1;
}
