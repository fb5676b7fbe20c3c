#include "app/dialogs/shell/CPDF_DlgPassword.h"

#include <QFontMetrics>

#include "app/dialogs/controls/shell_functions.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 1852;
constexpr UINT kPrompt = 1857;
constexpr UINT kPassword = 2784;

bool Fits(const CFX_WideString& prompt, const QFont& font, const QSize& room) {
  const QFontMetrics metrics(font);
  const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                            Qt::TextWordWrap, platform::ToQString(prompt));
  return needed.height() <= room.height();
}

}  // namespace

CPDF_DlgPassword::CPDF_DlgPassword(QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE) {}

CFX_WideString CPDF_DlgPassword::FitPrompt(const CFX_WideString& format, const CFX_WideString& name,
                                           const QFont& font, const QSize& room) {
  CFX_WideString prompt = shelldlg::FormatText(format, name);
  CFX_WideString shortName = name;
  bool first = true;
  while (!Fits(prompt, font, room)) {
    CFX_WideString tail = shortName.Right(4);
    tail.MakeLower();
    if (first && tail == u".pdf") {
      shortName = shortName.Left(shortName.GetLength() - 4);
    } else if (shortName.GetLength() > 3) {
      shortName = shortName.Left(shortName.GetLength() - 3);
    } else {
      prompt = shelldlg::FormatText(format, shortName + u"...");
      break;
    }
    first = false;
    prompt = shelldlg::FormatText(format, shortName + u"...");
  }
  return prompt;
}

BOOL CPDF_DlgPassword::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  if (!m_FileName.IsEmpty()) {
    const CFX_WideString format = shelldlg::LoadText(GetApp(), 5127);
    if (QWidget* label = GetDlgItem(kPrompt))
      SetDlgItemText(kPrompt, FitPrompt(format, GetPathFileName(m_FileName), label->font(),
                                        label->size()));
  }
  m_Password.Empty();
  UpdateData(FALSE);
  return TRUE;
}

void CPDF_DlgPassword::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Text(pDX, kPassword, m_Password);
}

BOOL AskOpenPassword(QWidget* parent, const CFX_WideString& path, CFX_WideString* password) {
  CPDF_DlgPassword dialog(parent);
  dialog.SetFileName(path);
  if (dialog.DoModal() != IDOK) return FALSE;
  if (password) *password = dialog.GetPassword();
  return TRUE;
}
