#include "security/protect/CPDE_ProtectorPasswordDlg.h"

#include <QLabel>
#include <QStyle>

#include "app/core/IReader_ContentProviderEx.h"
#include "app/dialogs/common/CPDE_CMDlg_PasswordEdit.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kIcon = 1006;
constexpr int kMaxLength = 100;

}  // namespace

CPDE_ProtectorPasswordDlg::CPDE_ProtectorPasswordDlg(IPDE_App* pApp, QWidget* parent)
    : CPDE_Dialog(kTemplate, parent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE) {
  SetControlFactory(kEdit, [pApp](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
    auto* edit = new CPDE_CMDlg_PasswordEdit(p);
    edit->SetApp(pApp);
    edit->setMaxLength(kMaxLength);
    return edit;
  });
}

CPDE_ProtectorPasswordDlg::~CPDE_ProtectorPasswordDlg() { WipeSecret(m_Password); }

void CPDE_ProtectorPasswordDlg::ClearPassword() { WipeSecret(m_Password); }

BOOL CPDE_ProtectorPasswordDlg::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIcon)))
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  if (QWidget* edit = GetDlgItem(kEdit)) edit->setFocus();
  return TRUE;
}

void CPDE_ProtectorPasswordDlg::OnOK() {
  WipeSecret(m_Password);
  if (auto* edit = dynamic_cast<CPDE_CMDlg_PasswordEdit*>(GetDlgItem(kEdit))) {
    m_Password = protect::DetachedCopy(edit->GetPassword());
    if (m_Password.GetLength() > kMaxLength) m_Password = m_Password.Left(kMaxLength);
    edit->clear();
  }
  EndDialog(IDOK);
}
