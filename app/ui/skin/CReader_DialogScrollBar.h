#pragma once

// The dialog scroll-bar service (IReader_DialogScrollBar).

#include "api/IReader_DialogScrollBar.h"

class QWidget;

class CReader_DialogScrollBar : public IReader_DialogScrollBar {
 public:
  int Attach(HWND hWnd) override;
  // The same for a widget; only dialogs qualify.
  int AttachToWidget(QWidget* pWidget, int workAreaHeight = -1);
};
