#pragma once

// An owner-drawn push button, or a push-like check box, that draws its own
// background, border, optional image and caption, flat (the default) or
// three-dimensional, with separate colours for its normal, active (pressed
// or hovered) and focused looks. The image stands left of the caption,
// above it or right of it.

#include <QImage>
#include <QPushButton>

#include "engine/core/fx_system.h"
#include "platform/ui/CDialog.h"

class CFX_DIBitmap;

class CFX_BitMapButton : public QPushButton {
  Q_OBJECT

 public:
  enum Align { kImageLeft = 0, kImageTop = 1, kImageRight = 2 };
  enum Look { kActive = 0, kNormal = 1, kFocus = 2 };

  explicit CFX_BitMapButton(QWidget* parent = nullptr);
  ~CFX_BitMapButton() override;

  // Takes the button kind from a template style: a default push button sets
  // the default flag, a check-box kind (2, 3, 5, 6) the check-box mode.
  void ApplyTemplateStyle(DWORD style);

  // Images of the three states (active, normal, disabled); a null image is
  // absent. Engine bitmaps are copied.
  void SetImages(const QImage& active, const QImage& normal, const QImage& disabled = QImage());
  void SetBitmaps(const CFX_DIBitmap* active, const CFX_DIBitmap* normal, const CFX_DIBitmap* disabled);
  void FreeImages();

  void SetFlat(BOOL flat) { m_bFlat = flat; update(); }
  BOOL IsFlat() const { return m_bFlat; }
  void SetAlign(int align) { m_nAlign = align; update(); }
  void DrawBorder(BOOL draw) { m_bDrawBorder = draw; update(); }
  void DrawFlatFocus(BOOL draw) { m_bDrawFlatFocus = draw; update(); }
  void SetCheckBoxMode(BOOL mode) { m_bCheckBoxMode = mode; }
  BOOL IsCheckBoxMode() const { return m_bCheckBoxMode; }
  void SetCheck(BOOL checked) { m_bChecked = checked; update(); }
  BOOL GetCheck() const { return m_bChecked; }
  BOOL IsDefaultButton() const { return m_bIsDefault; }
  // Background and text of one look.
  void SetColors(int look, const QColor& background, const QColor& text, BOOL repaint = TRUE);
  void SetDefaultColors(BOOL repaint = TRUE);
  // Answer the cursor request without changing the cursor.
  void SetCursorFlag(int flag) { m_nCursorFlag = flag; }

  // Puts this button in place of a dialog's template button.
  static platform::CDialog::ControlFactory Factory(CFX_BitMapButton** created = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnClicked();
  const QImage* ImageToDraw(bool pressed, bool disabled) const;

  QImage m_Images[3];  // active, normal, disabled
  int m_nCursorFlag = 0;
  BOOL m_bChecked = FALSE;
  BOOL m_bHasDisabledImage = FALSE;
  BOOL m_bFlat = TRUE;
  BOOL m_bHover = FALSE;  // nothing sets it; kept for the drawing rules
  BOOL m_bIsDefault = FALSE;
  BOOL m_bCheckBoxMode = FALSE;
  int m_nAlign = kImageLeft;
  BOOL m_bDrawBorder = TRUE;
  BOOL m_bDrawFlatFocus = FALSE;
  QColor m_Colors[3][2];
};
