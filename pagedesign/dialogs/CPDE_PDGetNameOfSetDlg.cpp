/*
 * Asks for a profile name and corrects the box while the user types. A change in the box reaches
 * NameChanged, which stores the name, undoes or strips a refused entry, shows a balloon and
 * enables OK just for a name that is not empty. The balloon goes away on the timer, when the box
 * loses focus or when the window moves.
 */
#include "pagedesign/dialogs/CPDE_PDGetNameOfSetDlg.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTooLongText = 4435;
constexpr UINT kForbiddenText = 4433;

// The static expression is built once, and the test and the removal share it, so they agree on
// what is forbidden.
const QRegularExpression& ForbiddenChars() {
  static const QRegularExpression expression(QStringLiteral("[\\\\/:*?\"<>|]"));
  return expression;
}

}  // namespace

CPDE_PDGetNameOfSetDlg::CPDE_PDGetNameOfSetDlg(QWidget* pOwner, CPDE_PageDesignModule* pModule)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

CFX_WideString CPDE_PDGetNameOfSetDlg::RemoveForbiddenChars(const CFX_WideString& name) {
  return platform::FromQString(platform::ToQString(name).remove(ForbiddenChars()));
}

BOOL CPDE_PDGetNameOfSetDlg::HasForbiddenChars(const CFX_WideString& name) {
  return platform::ToQString(name).contains(ForbiddenChars()) ? TRUE : FALSE;
}

BOOL CPDE_PDGetNameOfSetDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  EnableDlgItem(IDOK, FALSE);
  // Asks for the EN_KILLFOCUS that OnCommand uses to hide the balloon.
  NotifyKillFocus(this, kNameEdit);
  return TRUE;
}

void CPDE_PDGetNameOfSetDlg::ShowBalloon(const CFX_WideString& text) {
  m_BalloonText = text;
  QWidget* pBox = GetDlgItem(kNameEdit);
  if (pBox && pBox->isVisible())
    QToolTip::showText(pBox->mapToGlobal(QPoint(0, pBox->height())), platform::ToQString(text), pBox);
}

void CPDE_PDGetNameOfSetDlg::HideBalloon() {
  // QToolTip is shared by the whole application, so without a balloon of its own the dialog leaves
  // the tip alone.
  if (m_BalloonText.IsEmpty()) return;
  m_BalloonText.Empty();
  QToolTip::hideText();
}

// Too much text is refused whole, while forbidden characters are just taken out: 120 characters
// pasted over "Report" bring back "Report", and "a/b" becomes "ab". The length is tested first, so
// one entry gets one message.
void CPDE_PDGetNameOfSetDlg::NameChanged() {
  const CFX_WideString previous = m_Name;
  m_Name = GetDlgItemText(kNameEdit);
  const bool tooLong = m_Name.GetLength() > kMaxNameLength;
  const bool forbidden = !tooLong && !m_Name.IsEmpty() && HasForbiddenChars(m_Name);
  if (tooLong || forbidden) {
    ShowBalloon(m_pModule ? m_pModule->LoadText(tooLong ? kTooLongText : kForbiddenText) : CFX_WideString());
    // The change the rewrite causes leaves the balloon shown.
    m_bKeepBalloon = 1;
    m_Name = tooLong ? previous : RemoveForbiddenChars(m_Name);
    SetDlgItemText(kNameEdit, m_Name);
    SetTimer(kBalloonTimer, kBalloonMs);
    // Rewriting the text loses the caret position, so the caret goes to the end for further
    // typing.
    if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kNameEdit))) pEdit->setCursorPosition(m_Name.GetLength());
  } else if (!m_bKeepBalloon) {
    HideBalloon();
  }
  EnableDlgItem(IDOK, m_Name.IsEmpty() ? FALSE : TRUE);
}

BOOL CPDE_PDGetNameOfSetDlg::OnCommand(UINT id, UINT code) {
  if (id == kNameEdit) {
    if (code == platform::EN_CHANGE) NameChanged();
    else if (code == EN_KILLFOCUS) HideBalloon();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

LRESULT CPDE_PDGetNameOfSetDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kBalloonTimer) {
    // The timer keeps running: every tick hides the balloon.
    m_bKeepBalloon = 0;
    HideBalloon();
    return 0;
  }
  return platform::CDialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_PDGetNameOfSetDlg::moveEvent(QMoveEvent* event) {
  platform::CDialogEx::moveEvent(event);
  // The tip stands at a fixed screen position and would not follow the window.
  HideBalloon();
}

void CPDE_PDGetNameOfSetDlg::OnOK() {
  // Return with the button disabled confirms nothing.
  if (!IsDlgItemEnabled(IDOK)) return;
  m_Name = GetDlgItemText(kNameEdit);
  EndDialog(IDOK);
}
