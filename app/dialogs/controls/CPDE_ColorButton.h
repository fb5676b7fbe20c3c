#pragma once

// Two small owner-drawn controls that dialogs put in place of template
// controls:
// - CPDE_ColorButton: a button showing a colour swatch, with a warm frame
//   while the mouse is over it and a cool frame with a focus rectangle while
//   it has the focus; Enter clicks it.
// - CPDE_ComboBox: a drop-down list whose entries with item data -1 are grey
//   headings (or separators when their text is empty) that the user cannot
//   select unless bit 0 of the flag word is set.

#include <QComboBox>
#include <QPushButton>

#include "engine/core/fx_system.h"
#include "platform/ui/CDialog.h"

class CPDE_ColorButton : public QPushButton {
  Q_OBJECT

 public:
  // State bits.
  static constexpr int kHot = 0x1;
  static constexpr int kPressedOrFocused = 0x2;
  static constexpr int kFocused = 0x4;
  static constexpr int kTracking = 0x8;

  explicit CPDE_ColorButton(QWidget* parent = nullptr);

  // COLORREF (0x00BBGGRR).
  void SetColor(DWORD color);
  DWORD GetColor() const { return m_Color; }
  int GetState() const { return m_nState; }

  // Puts this button in place of a dialog's template control.
  static platform::CDialog::ControlFactory Factory(CPDE_ColorButton** created = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  DWORD m_Color = 0;
  int m_nState = 0;
};

class CPDE_ComboBox : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kHeading = -1;
  static constexpr int kAllowHeadings = 0x1;

  explicit CPDE_ComboBox(QWidget* parent = nullptr);

  // Appends an ordinary entry (item data 0); its index.
  int AddItem(const CFX_WideString& text);
  // -1 makes the entry a heading.
  void SetItemData(int index, int data);
  int GetItemData(int index) const;
  BOOL IsHeading(int index) const;
  void SetFlags(int flags);
  int GetFlags() const { return m_nFlags; }
  int GetLastValidSel() const { return m_nLastValidSel; }

  static platform::CDialog::ControlFactory Factory(CPDE_ComboBox** created = nullptr);

 private:
  void OnSelChange(int index);
  void UpdateItemFlags(int index);

  int m_nLastValidSel = -1;
  int m_nFlags = 0;
  bool m_bSnapping = false;
};
