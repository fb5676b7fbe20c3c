#pragma once

// A static text made into a web link: link, visited and hover colours,
// optional underline, a pointing-hand cursor, the address as tooltip, and a
// click that opens the address (OpenWithShell) or, in mail mode, a new
// message to the address (a "mailto:" address handed to the desktop's mail
// program). With auto-size on, the control shrinks to its text, keeping the
// edge its alignment names.
//
// Dialogs put it in place of a template's static with a control factory, or
// attach it to their own layout; Attach() runs the set-up once the control
// has its text.

#include <QCursor>
#include <QLabel>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/ui/win_ui_types.h"

class CFXHyperLink : public QLabel {
 public:
  explicit CFXHyperLink(QWidget* parent = nullptr);

  // The set-up: an empty address takes the text, an empty text the address;
  // the link font, size, cursor and tooltip.
  void Attach();

  virtual void SetURL(const CFX_WideString& address, BOOL bMailMode = FALSE);
  virtual CFX_WideString GetURL() const { return m_Address; }
  // -1 as hover colour: the palette's highlight colour. 0x00BBGGRR.
  virtual void SetColours(COLORREF link, COLORREF visited, COLORREF hover = 0xFFFFFFFF);
  virtual COLORREF GetLinkColour() const { return m_LinkColour; }
  virtual COLORREF GetVisitedColour() const { return m_VisitedColour; }
  virtual COLORREF GetHoverColour() const { return m_HoverColour; }
  virtual void SetVisited(BOOL bVisited);
  virtual BOOL GetVisited() const { return m_bVisited; }
  virtual void SetLinkCursor(const QCursor* pCursor);
  virtual QCursor GetLinkCursor() const { return m_LinkCursor; }
  virtual void SetUnderline(BOOL bUnderline);
  virtual BOOL GetUnderline() const { return m_bUnderline; }
  virtual void SetAutoSize(BOOL bAutoSize);
  virtual BOOL GetAutoSize() const { return m_bAutoSize; }
  // Shows "Unable to open hyperlink:" and the text of the shell error code.
  virtual void ReportError(int nCode);
  // Shrinks the control to its text (auto-size only).
  virtual void PositionWindow();
  virtual void SetDefaultCursor();

  // Sets the text and, with auto-size, fits the control to it.
  void SetWindowText(const CFX_WideString& text);
  // The colour the text is drawn in now.
  COLORREF GetTextColour() const;
  BOOL IsHovering() const { return m_bHovering; }
  // What a click does (also reached by the keyboard-less tests).
  void OnClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ApplyColour();
  void ApplyFont();

  COLORREF m_LinkColour;
  COLORREF m_VisitedColour;
  COLORREF m_HoverColour;
  BOOL m_bHovering = FALSE;
  BOOL m_bVisited = FALSE;
  BOOL m_bUnderline = TRUE;
  BOOL m_bAutoSize = TRUE;
  CFX_WideString m_Address;
  BOOL m_bMailMode = FALSE;
  QCursor m_LinkCursor;
  BOOL m_bHasCursor = FALSE;
};
