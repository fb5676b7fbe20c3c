/*
 * Fills the reminder's text when the dialog opens and takes over the check box when OK is pressed,
 * for the caller to read after DoModal.
 */
#include "security/protect/CPDE_ProtectorSaveHintDlg.h"

#include <QLabel>
#include <QStyle>

#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kIcon = 1006;
constexpr UINT kText = 1114;
constexpr UINT kReminder = 4185;
constexpr UINT kDontShowText = 4191;

}  // namespace

CPDE_ProtectorSaveHintDlg::CPDE_ProtectorSaveHintDlg(IPDE_App* pApp, QWidget* parent)
    : CPDE_Dialog(kTemplate, parent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE) {}

BOOL CPDE_ProtectorSaveHintDlg::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIcon)))
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  if (auto* text = qobject_cast<QLabel*>(GetDlgItem(kText))) text->setWordWrap(true);
  SetDlgItemText(kText, protect::LoadText(GetApp(), kReminder));
  SetDlgItemText(kDontShow, protect::LoadText(GetApp(), kDontShowText));
  return TRUE;
}

void CPDE_ProtectorSaveHintDlg::OnOK() {
  // Must be read before EndDialog. Leaving by any way other than OK skips this line, so the value
  // stays 0 and a ticked box is forgotten.
  m_bDontShow = IsDlgButtonChecked(kDontShow) ? 1 : 0;
  EndDialog(IDOK);
}
