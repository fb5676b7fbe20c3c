#include "pagedesign/dialogs/page_design_dialogs.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "api/IPDE_App.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "platform/ui/CDialog.h"
#include "platform/win_window_types.h"

namespace {

class KillFocusFilter : public QObject {
 public:
  KillFocusFilter(platform::CDialog* pDialog, UINT id, QObject* parent) : QObject(parent), m_pDialog(pDialog), m_Id(id) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && m_pDialog) m_pDialog->OnCommand(m_Id, EN_KILLFOCUS);
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<platform::CDialog> m_pDialog;
  UINT m_Id;
};

}  // namespace

void TranslatePageDesignDialog(CPDE_PageDesignModule* pModule, platform::CDialog* pDialog) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  if (pApp && pDialog) pApp->TranslateDialogItems(pDialog->GetSafeHwnd(), "Quillon", pDialog->GetTemplateId());
}

int PageDesignMessage(CPDE_PageDesignModule* pModule, const CFX_WideString& text, UINT style) {
  CPDE_PD_UIMgr* pMgr = pModule ? pModule->GetUIMgr() : nullptr;
  return pMgr ? pMgr->ShowMessage(text, style) : 0;
}

int PageDesignMessage(CPDE_PageDesignModule* pModule, UINT textId, UINT style) {
  return PageDesignMessage(pModule, pModule ? pModule->LoadText(textId) : CFX_WideString(), style);
}

void NotifyKillFocus(platform::CDialog* pDialog, UINT id) {
  QWidget* pControl = pDialog ? pDialog->GetDlgItem(id) : nullptr;
  if (pControl) pControl->installEventFilter(new KillFocusFilter(pDialog, id, pControl));
}

platform::CDialog::ControlFactory AdoptAsControl(QWidget* pWidget) {
  return [pWidget](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    pWidget->setParent(parent);
    return pWidget;
  };
}
