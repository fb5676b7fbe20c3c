#pragma once

// An edit that refuses a set of characters (for example those a file name
// cannot hold): typed ones are dropped, pasted ones left out.

#include <QObject>

#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CMDlg_FilterEdit : public CPDE_CMDlg_NumberEdit {
 public:
  explicit CPDE_CMDlg_FilterEdit(QWidget* parent = nullptr);

  // Every character but the excluded ones (no number rule).
  int IsValidNumberText(const CFX_ByteString& text) override;
  // Appends the clipboard text without the excluded characters at the end.
  void Paste() override;

  CFX_WideString m_ExcludedChars;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The middle button pastes the primary selection without the excluded
  // characters.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Compositions show as usual; the committed text loses the excluded
  // characters.
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool IsExcluded(FX_WCHAR c) const { return m_ExcludedChars.Find(c) >= 0; }
};

class QPlainTextEdit;

// The filter edit's rules on a multi-line text box (one whose Enter starts
// a new line): typed excluded characters are refused (the selection they
// would replace is removed), Ctrl+A selects all, the box's context menu is
// the edits' own Copy, Cut, Delete and Paste, and that Paste appends the
// clipboard text without the excluded characters at the end. Ctrl+V pastes
// at the caret as the box does, also without them. Owned by the box.
class CPDE_CMDlg_MultiLineFilterEdit : public QObject {
 public:
  static CPDE_CMDlg_MultiLineFilterEdit* Attach(QPlainTextEdit* pBox, IPDE_App* pApp);
  static CPDE_CMDlg_MultiLineFilterEdit* Of(const QPlainTextEdit* pBox);

  void Copy();
  void Paste();
  CFX_WideString m_ExcludedChars;

 protected:
  bool eventFilter(QObject* pWatched, QEvent* event) override;

 private:
  CPDE_CMDlg_MultiLineFilterEdit(QPlainTextEdit* pBox, IPDE_App* pApp);
  QString Kept(const CFX_WideString& text) const;
  CFX_WideString ClipboardText() const;

  QPlainTextEdit* m_pBox;
  IPDE_App* m_pApp;
};
