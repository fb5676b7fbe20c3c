#pragma once

// The floating frame of the full-screen bar: a frameless tool window with no
// caption and no border, translucent (alpha 180 of 255).

#include <QWidget>

class CPE_FullScreenTBMiniFrm : public QWidget {
  Q_OBJECT

 public:
  explicit CPE_FullScreenTBMiniFrm(QWidget* pParent);

  int Create(QWidget* pBar);
  QRect GetCaptionRect() const { return QRect(); }
  int GetBorderSize() const { return 0; }
  // The flag the library clears in one notification and reads in another;
  // nothing else reads it.
  int GetFlag() const { return m_nFlag; }
  void ClearFlag() { m_nFlag = 0; }

 private:
  int m_nFlag = 0;
};
