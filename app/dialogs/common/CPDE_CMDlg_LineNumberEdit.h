#pragma once

// The JavaScript code box: a plain-text edit with a gutter of line numbers
// (the first line numbered 0 plus an offset) that scrolls with the text.
// No colouring, no checking. Messages: 2025 to the parent after every text
// change; 2026 from the gutter selects a visible line.

#include <QPlainTextEdit>

#include "app/dialogs/common/CPDE_CMDlg_LineNumberLabel.h"
#include "platform/ui/MessageWindow.h"

constexpr UINT kLineNumberTextChanged = 2025;  // WM_USER + 1001
constexpr UINT kLineNumberSelectLine = 2026;   // WM_USER + 1002

class CPDE_CMDlg_LineNumberEdit : public QPlainTextEdit, public platform::MessageWindow {
 public:
  explicit CPDE_CMDlg_LineNumberEdit(QWidget* parent = nullptr);

  // Stores the format, hands it to the gutter and lays the gutter out.
  void SetLineNumberFormat(const CFX_WideString& format);
  // The highest number shown (0: no limit) and the number of the first line.
  void SetHighestLineNumber(int number);
  void SetFirstLineOffset(int offset);

  CPDE_CMDlg_LineNumberLabel* GetGutter() const { return m_pGutter; }
  int GetGutterWidth() const;
  int GetLineHeight() const;
  // Selects the visible line `index` (0 is the first visible one) without
  // its line break.
  void SelectVisibleLine(int index);
  // Recomputes the numbers the gutter shows.
  void UpdateNumbers();
  // The most characters the user may bring into the box by typing, pasting
  // or dropping (text the program sets is not cut); it also sizes the gutter.
  void SetLimitText(int nLimit);
  int GetLimitText() const { return m_nTextLimit; }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The colour pairs of the enabled and disabled states; with a flag set the
  // system's colours replace that pair.
  BOOL m_bSystemColoursEnabled = FALSE;
  COLORREF m_EnabledNumberColour = 0;
  COLORREF m_EnabledGutterColour = 0xF8FFFF;
  BOOL m_bSystemColoursDisabled = TRUE;
  COLORREF m_DisabledNumberColour = 0;
  COLORREF m_DisabledGutterColour = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void Layout();
  void ApplyColours();
  // How many characters may still come in when the selection is replaced.
  int RoomLeft() const;

  CPDE_CMDlg_LineNumberLabel* m_pGutter = nullptr;
  int m_nHighestLine = 0;
  int m_nOffset = 0;
  int m_nTextLimit = 10000000;
  CFX_WideString m_Format = u"%05i";
};
