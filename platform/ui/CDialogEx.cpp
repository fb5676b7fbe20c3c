/*
 * Gives a dialog its own background through the Qt palette and keeps the colour for the getter;
 * building and running stay with the base class.
 */
#include "platform/ui/CDialogEx.h"

#include <QPalette>

namespace platform {

CDialogEx::CDialogEx(UINT templateId, const CFX_ByteString& section, QWidget* parent)
    : CDialog(templateId, section, parent) {}

CDialogEx::CDialogEx(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDialog(dialogTemplate, parent) {}

void CDialogEx::SetBackgroundColor(COLORREF color) {
  background_ = color;
  QPalette palette = this->palette();
  // The low byte is red: 0x000080FF gives red 255, green 128, blue 0.
  palette.setColor(QPalette::Window,
                   QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  setPalette(palette);
  setAutoFillBackground(true);
}

}  // namespace platform
