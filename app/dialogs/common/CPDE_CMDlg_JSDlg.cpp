#include "app/dialogs/common/CPDE_CMDlg_JSDlg.h"

#include <QResizeEvent>

#include "app/dialogs/common/CPDE_CMDlg_LineNumberEdit.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2181;
constexpr UINT kCodeBox = 2182;

}  // namespace

CPDE_CMDlg_JSDlg::CPDE_CMDlg_JSDlg(IPDE_App* pApp, QWidget* parent, const CFX_WideString& script)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_Script(script), m_pApp(pApp) {
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  SetControlFactory(kCodeBox, [](QWidget* dialog, const platform::DialogItemTemplate&) -> QWidget* {
    return new CPDE_CMDlg_LineNumberEdit(dialog);
  });
}

CPDE_CMDlg_LineNumberEdit* CPDE_CMDlg_JSDlg::GetCodeBox() const {
  return dynamic_cast<CPDE_CMDlg_LineNumberEdit*>(GetDlgItem(kCodeBox));
}

BOOL CPDE_CMDlg_JSDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  m_bCrLf = m_Script.Find(u"\r\n") >= 0;
  QString text = platform::ToQString(m_Script);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (CPDE_CMDlg_LineNumberEdit* box = GetCodeBox()) box->setPlainText(text);
  m_nMinWidth = width();
  m_nMinHeight = height();
  setMinimumSize(m_nMinWidth, m_nMinHeight);
  LayoutControls();
  return TRUE;
}

void CPDE_CMDlg_JSDlg::OnOK() {
  if (CPDE_CMDlg_LineNumberEdit* box = GetCodeBox()) {
    QString text = box->toPlainText();
    if (m_bCrLf) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    m_Script = platform::FromQString(text);
  }
  EndDialog(IDOK);
}

void CPDE_CMDlg_JSDlg::resizeEvent(QResizeEvent* event) {
  platform::CDialogEx::resizeEvent(event);
  LayoutControls();
}

void CPDE_CMDlg_JSDlg::LayoutControls() {
  QWidget* box = GetDlgItem(kCodeBox);
  QWidget* ok = GetDlgItem(IDOK);
  QWidget* cancel = GetDlgItem(IDCANCEL);
  if (!box || !ok || !cancel) return;
  const QRect c = rect();
  const int right = c.x() + c.width();
  const int bottom = c.y() + c.height();
  const double w = ok->width();
  const double h = ok->height();
  const double w2 = cancel->width();
  const double h2 = cancel->height();
  auto place = [](QWidget* widget, int left, int top, int r, int b) {
    widget->setGeometry(left, top, std::max(0, r - left), std::max(0, b - top));
  };
  place(box, c.x(), c.y() + static_cast<int>(1.2 * h), right, bottom - static_cast<int>(1.5 * h));
  place(ok, right - static_cast<int>(1.5 * h + 2 * w), bottom - static_cast<int>(1.3 * h),
        right - static_cast<int>(1.5 * h + w), bottom - static_cast<int>(0.3 * h));
  place(cancel, right - static_cast<int>(w2 + 0.5 * h2), bottom - static_cast<int>(1.3 * h2),
        right - static_cast<int>(0.5 * h2), bottom - static_cast<int>(0.3 * h2));
  update();
}
