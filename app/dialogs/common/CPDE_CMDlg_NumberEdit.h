#pragma once

// An edit that takes only a number: whole or decimal, optionally negative,
// optionally bounded, optionally followed by a suffix character such as '%'.
// Every typed or pasted character goes through the number rule and the
// bounds; a leading zero goes as soon as a digit follows it. Numbers are
// read in the C locale ('.' as the decimal point); languages that write
// decimals with a comma may also type ','.

#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"
#include "engine/core/CFX_ByteString.h"

class CPDE_CMDlg_NumberEdit : public CPDE_CMDlg_CustomEdit {
 public:
  explicit CPDE_CMDlg_NumberEdit(QWidget* parent = nullptr);

  // In decimal mode the decimal bounds, else the whole bounds (truncated
  // toward zero). A maximum below its minimum means no bounds.
  void SetMaxValue(double value);
  void SetMinValue(double value);

  // 1 when every character is allowed: '-' only first and only with allow
  // minus, one decimal separator only in decimal mode, else digits. The
  // empty text is valid.
  virtual int IsValidNumberText(const CFX_ByteString& text);
  // Types the clipboard's text character by character.
  virtual void Paste();

  // The text read as a number (no bounds applied); the text as a whole number.
  double GetValue();
  int GetIntValue();
  void Copy();

  // Runs one character through the typing rules (backspace is 8); `rewrite`
  // is set for pasted characters.
  void TypeChar(FX_WCHAR c, bool rewrite);

  BOOL m_bDecimal = FALSE;
  BOOL m_bAllowMinus = FALSE;
  int m_nMinValue = 0;
  int m_nMaxValue = -1;
  double m_dMinValue = 0.0;
  double m_dMaxValue = -1.0;
  char m_cSuffix = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Text an input method commits is typed character by character; nothing
  // is composed in the edit itself.
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Shift+Insert and the other paste keys of the desktop go through Paste,
  // like Ctrl+V; true when the key was one of them.
  bool TakePasteKey(QKeyEvent* event);
  // Whether ',' is a decimal separator in the interface language.
  bool CommaIsSeparator() const;
  // The text as 8-bit characters (others become '?').
  static CFX_ByteString ToNarrow(const QString& text);
  // The typed character of a key event: 0 for none, 8 for backspace, the
  // control character for Ctrl with a letter.
  static FX_WCHAR TypedChar(const QKeyEvent* event);
  void RunContextMenu(const QPoint& screenPos);
  void AppendSuffixKeepingSelection();
};
