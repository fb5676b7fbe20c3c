#pragma once

// The auto-complete list under a text field: a frameless popup list shown
// without taking the focus, in "Arial" (through the font table) 32 pixels
// high, at most 180 pixels tall. A click or Enter chooses the selected
// entry for its owner; the arrow and page keys the field passes on move
// the selection.

#include <QListWidget>

#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

class IGW_AutoCompleteDataSource;
class IGW_AutoCompleteNotify;

class CGW_AutoCompleteWnd : public QListWidget {
 public:
  static constexpr int kMaxListHeight = 180;
  static constexpr int kFontHeight = 32;

  CGW_AutoCompleteWnd();
  ~CGW_AutoCompleteWnd() override = default;

  // A popup of the parent's window at the screen rectangle; false without
  // a parent window.
  bool Create(const CFX_WideString& windowName, const QRect& screenRect, HWND hParent, int nId);
  void SetDataSource(IGW_AutoCompleteDataSource* pSource) { m_pSource = pSource; }
  void SetNotify(IGW_AutoCompleteNotify* pNotify) { m_pNotify = pNotify; }
  // Fills the list with the field's values that extend the text, and shows
  // it (hides it when there are none).
  void Refresh(const CFX_WideString& fieldName, const CFX_WideString& text);
  // Width of the widest item, height of the items (cut to 180 with a
  // scroll bar), the top-left corner kept, the right edge on the screen.
  void AdjustSize();
  void Hide() { hide(); }
  void ShowIfNotEmpty();
  // A key the field passes on (WM_KEYDOWN): the selection moves, Enter
  // chooses.
  void SendKeyDown(UINT nKey);
  // The release of a key the field passes on (WM_KEYUP), to the list's own
  // handling.
  void SendKeyUp(UINT nKey);
  CFX_WideString GetItemText(int index) const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ChooseSelected();

  IGW_AutoCompleteDataSource* m_pSource = nullptr;
  IGW_AutoCompleteNotify* m_pNotify = nullptr;
};
