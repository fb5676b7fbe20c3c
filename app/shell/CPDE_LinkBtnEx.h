#pragma once

// Owner-drawn buttons of the About box, on CPDE_BaseBtn (app/dialogs):
// CPDE_LinkBtnEx draws a web link (underlined under the mouse);
// CPDE_ImageFrame shows one program image centred on its background.

#include <QColor>
#include <QImage>
#include <QWidget>

#include "app/dialogs/controls/CPDE_BaseBtn.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;

class CPDE_LinkBtnEx : public CPDE_BaseBtn {
 public:
  explicit CPDE_LinkBtnEx(QWidget* pParent = nullptr);
  void SetColors(QColor background, QColor text) { m_Background = background, m_Text = text; }
  // Face, size in tenths of a point, weight (100..900).
  void SetLinkFont(const QString& face, int nSize, int nWeight);
  // Stores the link; with bFit the button keeps its left and bottom and
  // takes the text's size (+2 pixels each way). Returns the new rectangle.
  QRect SetLink(const CFX_WideString& text, int bFit);
  const CFX_WideString& GetLink() const { return m_Link; }

 protected:
  void DrawNormal(QPainter& painter, const QRect& rect) override;
  void DrawHover(QPainter& painter, const QRect& rect) override;
  void DrawPressed(QPainter& painter, const QRect& rect) override { DrawHover(painter, rect); }
  void DrawDisabled(QPainter& painter, const QRect& rect) override { DrawNormal(painter, rect); }

 private:
  QColor m_Background = Qt::white;
  QColor m_Text = Qt::blue;
  CFX_WideString m_Link;
};

class CPDE_ImageFrame : public QWidget {
 public:
  CPDE_ImageFrame(QWidget* pParent, IPDE_App* pApp);
  void SetImage(unsigned nImageId, QColor background);
  // The image as loaded (null until the first paint or when missing).
  const QImage& GetImage() const { return m_Image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IPDE_App* m_pApp;
  unsigned m_nImageId = 0;
  QColor m_Background = Qt::white;
  QImage m_Image;
  bool m_bLoaded = false;
};
