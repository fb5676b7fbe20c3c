/*
 * Shows a warning and stores whether the user wants to see it again. OnInitDialog reads the stored
 * value, turns an empty one into "Yes" and writes it back. OnCommand stores the value at each
 * click of the check box, so nothing is left to save when the dialog closes. The image is painted
 * through an event filter on its control.
 */
#include "organizer/CPDE_POPromptDlg.h"

#include <QEvent>
#include <algorithm>

#include <QPainter>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "organizer/CPDE_PODlg.h"
#include "organizer/host_images.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1629;
constexpr UINT kImageArea = 1633;
constexpr UINT kDontShow = 1632;
constexpr UINT kWarningImage = 309;

}  // namespace

CPDE_POPromptDlg::CPDE_POPromptDlg(QWidget* pParent, IPDE_App* pApp)
    : platform::CDialogEx(kTemplate, "Quillon", pParent), m_pApp(pApp) {}

CFX_WideString CPDE_POPromptDlg::LoadShowWarning() { return CPDE_PODlg::GetShowWarningSetting(m_pApp); }

// Gives 0 without a store, otherwise whatever the store's write returns.
int CPDE_POPromptDlg::SaveShowWarning(IReader_RegistryManager* pStore) {
  return pStore ? pStore->WriteString(u"PageOrganizer", u"ShowWarning", m_ShowWarning.c_str()) : 0;
}

BOOL CPDE_POPromptDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp)
    m_pApp->TranslateDialog(GetSafeHwnd(), "Quillon", kTemplate);
  if (QWidget* pArea = GetDlgItem(kImageArea))
    pArea->installEventFilter(this);
  m_ShowWarning = LoadShowWarning();
  if (m_ShowWarning.IsEmpty())
    m_ShowWarning = CFX_WideString(u"Yes");
  if (IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    SaveShowWarning(pStore);
  return TRUE;
}

BOOL CPDE_POPromptDlg::OnCommand(UINT id, UINT code) {
  if (id == kDontShow && code == BN_CLICKED) {
    // The box asks not to show the message, so the value is its inverse: ticked stores "No",
    // unticked goes back to "Yes".
    m_ShowWarning = CFX_WideString(IsDlgButtonChecked(kDontShow) == platform::BST_CHECKED ? u"No" : u"Yes");
    SaveShowWarning(m_pApp ? m_pApp->GetRegistryManager() : nullptr);
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

bool CPDE_POPromptDlg::eventFilter(QObject* watched, QEvent* event) {
  QWidget* pArea = GetDlgItem(kImageArea);
  if (watched == pArea && event->type() == QEvent::Paint) {
    QPainter painter(pArea);
    // The image stays square and inside its control: an 80 x 32 control gives a side of 32.
    const int side = std::min({50, pArea->width(), pArea->height()});
    DrawHostImage(m_pApp, kWarningImage, &painter, QRect(0, 0, side, side));
    // Consuming the event keeps the control's own painting from running after the image is drawn.
    return true;
  }
  return platform::CDialogEx::eventFilter(watched, event);
}
