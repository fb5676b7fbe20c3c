#pragma once

// A plain utility window holding one value; the main frame keeps one in its
// document tab area for the user-interface objects that need a window of
// their own.

#include <QWidget>

#include <cstdint>

#include "platform/ui/MessageWindow.h"

class CAdvWnd : public QWidget, public platform::MessageWindow {
 public:
  explicit CAdvWnd(QWidget* pParent = nullptr) : QWidget(pParent) {
    setObjectName(QStringLiteral("CAdvWnd"));
    resize(0, 0);
    hide();
  }
  uint32_t GetValue() const { return m_nValue; }
  void SetValue(uint32_t nValue) { m_nValue = nValue; }
  // No gestures are taken.
  int GetGestureStatus() const { return 0; }

 private:
  uint32_t m_nValue = 0;
};
