/*
 * Sets up a toolbar with one button inside a floating frame of its own, and turns a press into a
 * command for a target window. Create has to come first because it makes that frame; until then
 * FloatAt and ShowBar do nothing. Position and visibility are set on the frame, and the bar
 * follows as its child.
 */
#include "app/ui/toolbars/CPE_FullScreenBar.h"

#include <QAction>

#include "app/core/localisation.h"
#include "app/ui/panes/CPE_RibnToolTipCtrl.h"
#include "app/ui/toolbars/CPE_FullScreenTBMiniFrm.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"

CPE_FullScreenBar::CPE_FullScreenBar() {
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

CPE_FullScreenBar::~CPE_FullScreenBar() = default;

int CPE_FullScreenBar::Create(QWidget* pParent, DWORD dwStyle, int nId) {
  if (!pParent || m_bCreated) return 0;
  m_dwStyle = dwStyle & ~CBRS_GRIPPER;
  m_nId = nId;
  // Borders of 1 px round 30 x 30 buttons with 24 x 24 images.
  setContentsMargins(1, 1, 1, 1);
  setIconSize(QSize(ToolbarImageList::kLargeSize, ToolbarImageList::kLargeSize));
  // The bar floats in its own frame from the start.
  m_pMiniFrame = new CPE_FullScreenTBMiniFrm(pParent);
  m_pMiniFrame->Create(this);
  m_bCreated = 1;
  return 1;
}

void CPE_FullScreenBar::AddExitButton(HWND hTarget) {
  m_hTarget = hTarget;
  QImage image2x;
  const QImage image = LoadToolbarImage(nullptr, kExitImage, &image2x);
  QIcon icon(QPixmap::fromImage(StretchImage(image, ToolbarImageList::kLargeSize)));
  if (!image2x.isNull()) {
    QPixmap twice = QPixmap::fromImage(image2x);
    // Lets Qt count this pixmap at half its pixel size, so one of 48 pixels serves as a sharp
    // 24-pixel icon on dense screens.
    twice.setDevicePixelRatio(2.0);
    icon.addPixmap(twice);
  }
  const QString text = platform::ToQString(LoadLangString("Quillon", kExitText));
  QAction* pAction = addAction(icon, text);
  pAction->setData(kExitCommand);
  if (QWidget* pButton = widgetForAction(pAction)) pButton->setFixedSize(kButtonSize, kButtonSize);
  pAction->setToolTip(CPE_RibnToolTipCtrl::FormatToolTip(text, QString(), kExitCommand));
  connect(pAction, &QAction::triggered, this, [this]() {
    // The target is read when the button is pressed; a null one drops the command.
    if (m_hTarget) platform::SendMessage(m_hTarget, WM_COMMAND, kExitCommand, 0);
  });
}

void CPE_FullScreenBar::FloatAt(const QRect& rect) {
  if (!m_pMiniFrame) return;
  m_pMiniFrame->setGeometry(rect);
}

void CPE_FullScreenBar::ShowBar(bool bShow) {
  if (m_pMiniFrame) m_pMiniFrame->setVisible(bShow);
}

void CPE_FullScreenBar::Destroy() {
  // Hidden at once, since deleteLater frees the window only when control is back in the event
  // loop.
  ShowBar(false);
  if (m_pMiniFrame)
    m_pMiniFrame->deleteLater();  // the bar lives inside its mini frame
  else
    deleteLater();
}

// For a 1920 x 1080 screen at 0, 0 the integer division gives 19, so x = 1920 - (19 + 6) * 5 =
// 1795 and y = 10, or 38 with the tabs shown.
QRect CPE_FullScreenBar::PlacementIn(const QRect& fullScreen, bool bTabBarShown) {
  const int width = fullScreen.width();
  const int height = fullScreen.height();
  const int x = fullScreen.left() + width - (width / 100 + 6) * 5;
  int y = fullScreen.top() + height / 100;
  if (bTabBarShown) y += 28;
  return QRect(x, y, 40, 40);
}
