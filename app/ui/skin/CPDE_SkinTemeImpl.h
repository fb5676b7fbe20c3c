#pragma once

// The window-theme service (IReader_Theme): picks the theme a window gets
// (dialog, tab control or plain window) and reports a themed window's
// background colour.

#include "api/IReader_Theme.h"

class QWidget;

class CPDE_SkinTemeImpl : public IReader_Theme {
 public:
  COLORREF GetBackground(HWND hWnd) override;
  int ApplyTheme(HWND hWnd) override;
  // The same for a widget.
  COLORREF GetWidgetBackground(const QWidget* pWidget);
  int ApplyThemeToWidget(QWidget* pWidget);
};
