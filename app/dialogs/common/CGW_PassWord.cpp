#include "app/dialogs/common/CGW_PassWord.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2288;
constexpr UINT kIcon = 2294;
constexpr UINT kPrompt = 2293;
constexpr UINT kPassword = 2290;
constexpr int kMaxNameWidth = 240;

}  // namespace

CGW_PassWord::CGW_PassWord(IPDE_App* pApp, const CFX_WideString& fileName, int nKind,
                           const CFX_WideString& customPrompt, QWidget* parent)
    : platform::CDialogEx(kTemplate, "Quillon", parent),
      m_FileName(fileName),
      m_nKind(nKind),
      m_pApp(pApp),
      m_CustomPrompt(customPrompt) {}

CFX_WideString CGW_PassWord::BuildPrompt(const CFX_WideString& format, const CFX_WideString& fileName,
                                         const QFont& font, const QSize& bounds) {
  CFX_WideString prompt = cmdlg::ReplaceFirst(format, u"%s", fileName);
  const QFontMetrics metrics(font);
  const QString text = platform::ToQString(prompt);
  if (metrics.height() <= bounds.height() && metrics.horizontalAdvance(text) <= bounds.width())
    return prompt;
  const QString name = platform::ToQString(fileName);
  for (int n = 10; n < name.size(); ++n) {
    if (metrics.horizontalAdvance(name.left(n)) > kMaxNameWidth) {
      const CFX_WideString cut = platform::FromQString(name.left(n - 1)) + u"... .pdf";
      return cmdlg::ReplaceFirst(format, u"%s", cut);
    }
  }
  return prompt;
}

BOOL CGW_PassWord::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kTemplate, nullptr);
  const CFX_WideString format = cmdlg::LoadText(m_pApp, m_nKind ? 6464 : 6463);
  // The program has no picture of its own for this dialog: the style's.
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIcon))) {
    const int side = qMin(icon->width(), icon->height());
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
  }
  if (!m_FileName.IsEmpty()) {
    QWidget* label = GetDlgItem(kPrompt);
    if (label)
      SetDlgItemText(kPrompt, BuildPrompt(format, m_FileName, label->font(), label->size()));
  }
  // Centred on the screen, size kept.
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect desk = screen->geometry();
    move((desk.width() - width()) / 2, (desk.height() - height()) / 2);
  }
  if (!m_CustomPrompt.IsEmpty()) SetDlgItemText(kPrompt, m_CustomPrompt);
  return TRUE;
}

void CGW_PassWord::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Text(pDX, kPassword, m_Password);
}
