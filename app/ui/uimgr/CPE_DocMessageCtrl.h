#pragma once

// The page view's small message label: a rounded grey strip with white text,
// drawn entirely by the visual style. Setting the text does not repaint; the
// owner shows, moves or repaints the label.

#include <QWidget>

#include "engine/core/CFX_WideString.h"

class CPE_DocMessageCtrl : public QWidget {
 public:
  explicit CPE_DocMessageCtrl(QWidget* pParent = nullptr);

  void SetText(const CFX_WideString& text) { m_Text = text; }
  const CFX_WideString& GetText() const { return m_Text; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CFX_WideString m_Text;
};
