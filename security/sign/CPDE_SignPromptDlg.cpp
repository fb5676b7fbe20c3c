#include "security/sign/CPDE_SignPromptDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include "platform/ui/window_handles.h"

CPDE_SignPromptDlg::CPDE_SignPromptDlg(IPDE_App* pApp, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE) {}

BOOL CPDE_SignPromptDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  // Dialog and texts on one light grey.
  SetBackgroundColor(kBackground);
  const QColor grey(0xFA, 0xFA, 0xFA);
  for (QLabel* label : findChildren<QLabel*>()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, grey);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
  }
  if (!m_Prompt.IsEmpty()) SetDlgItemText(kText, m_Prompt);
  // The program's icon, as the main window shows it.
  IPDE_App* pApp = GetApp();
  QWidget* pMain = pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
  setWindowIcon(pMain ? pMain->windowIcon() : QApplication::windowIcon());
  return TRUE;
}
