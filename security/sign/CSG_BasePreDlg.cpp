/*
 * Hands initialisation, commands and most key presses of the preference page to the dialog base,
 * but takes Enter, Return and Escape itself.
 */
#include "security/sign/CSG_BasePreDlg.h"

#include <QKeyEvent>

#include "security/sign/CSG_Module.h"

CSG_BasePreDlg::CSG_BasePreDlg(CSG_Module* pModule)
    : CPDE_DialogEx(kTemplate, nullptr, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE, TRUE),
      m_pModule(pModule) {}

CSG_BasePreDlg::~CSG_BasePreDlg() = default;
void CSG_BasePreDlg::OnCreatePage(HWND) {}
void CSG_BasePreDlg::OnDestroyPage() {}
void CSG_BasePreDlg::OnOK() {}
void CSG_BasePreDlg::OnCancel() {}
BOOL CSG_BasePreDlg::OnInitDialog() { return CPDE_DialogEx::OnInitDialog(); }
BOOL CSG_BasePreDlg::OnCommand(UINT id, UINT code) { return CPDE_DialogEx::OnCommand(id, code); }
void CSG_BasePreDlg::keyPressEvent(QKeyEvent* event) {
  // Accepting the event and returning early keeps these keys from the base class and, since Qt
  // passes on only ignored key events, from the parent widget too.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  CPDE_DialogEx::keyPressEvent(event);
}
void CSG_BasePreDlg::FillStyleList(int) {}
void CSG_BasePreDlg::UpdateStyleButtons() {}
