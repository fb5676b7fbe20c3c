#include "annot/markup/CPDE_MarkupAnnotPreferHandler.h"

#include "annot/markup/CPDE_MarkupAnnotPreferComment.h"
#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/cmdlg_routines.h"

void CPDE_MarkupAnnotPreferHandler::OnCreatePage(HWND hParent) {
  QWidget* pParent = cmdlg::WidgetOf(hParent);
  if (!m_pPage || !pParent)
    return;
  if (m_pPage->IsCreated()) {
    // Shown again: in this dialog, with the settings as they are now.
    m_pPage->setParent(pParent);
    m_pPage->Reload();
  } else if (!m_pPage->CreateAsChild(pParent)) {
    return;
  }
  if (IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr)
    pUIMgr->AddPreferencePage(hParent, u"Comments", reinterpret_cast<void*>(m_pPage->GetSafeHwnd()));
}

void CPDE_MarkupAnnotPreferHandler::OnDestroyPage() {
  if (!m_pPage || !m_pPage->IsCreated())
    return;
  // The page leaves the dialog before the dialog goes.
  m_pPage->hide();
  m_pPage->setParent(nullptr);
}

void CPDE_MarkupAnnotPreferHandler::OnOK() {
  if (m_pPage)
    m_pPage->Save();
}
