/*
 * Shows the question asked when a page element of the same kind is found. The kind arrives as a
 * display text through SetKind, and OnInitDialog and SetKind both end in RefreshTexts, which picks
 * the matching question and puts the kind into it and into the note. The answer is the dialog's
 * result, IDOK or IDCANCEL.
 */
#include "pagedesign/dialogs/CPDE_PDExistElementDlg.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/dialogs/page_design_dialogs.h"

namespace {

// Pairs the text id of a kind with the text id of its question.
struct KindQuestion {
  UINT kindText;
  UINT question;
};
constexpr KindQuestion kQuestions[] = {{4466, 4548}, {6175, 4549}, {4467, 4546}};
constexpr UINT kNoteText = 4537;

// The text with every "%s" replaced by the argument.
CFX_WideString FormatWithKind(CFX_WideString format, const CFX_WideString& kind) {
  // The search resumes after the inserted kind, so a kind that itself holds "%s" cannot loop
  // forever. With "Replace the %s?" and "Watermark", the match is at 12 and the search goes on at
  // 21.
  for (int at = format.Find(u"%s"); at >= 0; at = format.Find(u"%s", at + kind.GetLength()))
    format = format.Left(at) + kind + format.Mid(at + 2);
  return format;
}

}  // namespace

CPDE_PDExistElementDlg::CPDE_PDExistElementDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pModule(pModule) {}

void CPDE_PDExistElementDlg::SetKind(const CFX_WideString& kind) {
  m_Kind = kind;
  // Before the window exists the kind is just stored; OnInitDialog writes the texts later.
  if (IsCreated()) RefreshTexts();
}

BOOL CPDE_PDExistElementDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  TranslatePageDesignDialog(m_pModule, this);
  if (auto* pIcon = qobject_cast<QLabel*>(GetDlgItem(kIcon))) {
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    pIcon->setPixmap(icon.pixmap(size, size));
  }
  RefreshTexts();
  return TRUE;
}

void CPDE_PDExistElementDlg::RefreshTexts() {
  if (!m_pModule) return;
  CFX_WideString question;
  // Kinds are compared as loaded texts, so the caller must pass the text from the same module. An
  // unknown kind leaves the question empty.
  for (const KindQuestion& entry : kQuestions)
    if (m_Kind == m_pModule->LoadText(entry.kindText)) question = m_pModule->LoadText(entry.question);
  SetDlgItemText(kQuestion, FormatWithKind(question, m_Kind));
  SetDlgItemText(kNote, FormatWithKind(m_pModule->LoadText(kNoteText), m_Kind));
}
