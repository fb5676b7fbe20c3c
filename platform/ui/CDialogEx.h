#pragma once

// The dialog base with the extras of the extended dialog class: a
// background colour of its own.

#include "platform/ui/CDialog.h"

namespace platform {

class CDialogEx : public CDialog {
 public:
  CDialogEx(UINT templateId, const CFX_ByteString& section, QWidget* parent = nullptr);
  explicit CDialogEx(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

  // 0x00BBGGRR; the controls keep their own backgrounds.
  void SetBackgroundColor(COLORREF color);
  COLORREF GetBackgroundColor() const { return background_; }

 private:
  COLORREF background_ = 0xFFFFFFFF;  // none set
};

}  // namespace platform
