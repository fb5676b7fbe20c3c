#pragma once

// The gutter beside the JavaScript code box: the line numbers first to
// end - 1 in a fixed format ("%05i"), a line at its right edge, and a click
// that selects the line beside it (message 2026 to the code box with the
// index of the clicked visible line).

#include <QWidget>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

class CPDE_CMDlg_LineNumberEdit;

class CPDE_CMDlg_LineNumberLabel : public QWidget {
 public:
  explicit CPDE_CMDlg_LineNumberLabel(CPDE_CMDlg_LineNumberEdit* pEdit);

  void SetNumberColour(COLORREF colour, BOOL bRedraw);
  void SetBackgroundColour(COLORREF colour, BOOL bRedraw);
  void SetNumberRange(int first, int end);
  void SetTopOffset(int pixels) { m_nTopOffset = pixels; }
  void SetNumberFormat(const CFX_WideString& format);

  int GetFirst() const { return m_nFirst; }
  int GetEnd() const { return m_nEnd; }
  int GetTopOffset() const { return m_nTopOffset; }
  const CFX_WideString& GetNumberFormat() const { return m_Format; }
  // The number as the gutter writes it.
  CFX_WideString FormatNumber(int number) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CPDE_CMDlg_LineNumberEdit* m_pEdit;
  COLORREF m_NumberColour = 0;
  COLORREF m_BackgroundColour = 0xF8FFFF;
  CFX_WideString m_Format = u"%05i";
  int m_nTopOffset = 0;
  int m_nFirst = 0;
  int m_nEnd = 0;
};
