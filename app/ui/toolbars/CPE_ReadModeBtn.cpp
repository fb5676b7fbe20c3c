/*
 * Handles the left mouse button itself instead of passing it to Qt, so a left click sends
 * WM_COMMAND but emits no clicked() signal. Outside immediate mode the press only arms the button
 * through m_bPressed and the down state, and the release changes the check state by kind and then
 * sends. Painting reads the same check and down state, so the code that changes them also asks for
 * an update.
 */
#include "app/ui/toolbars/CPE_ReadModeBtn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/MessageWindow.h"

namespace {

// The pushed look of the read-mode buttons: image 577 in its pressed and
// checked state.
constexpr UINT kPushedImage = 577;
constexpr int kPushedState = 3;

}  // namespace

CPE_ReadModeBtn::CPE_ReadModeBtn(QWidget* pParent) : QToolButton(pParent) { setAutoRaise(true); }

int CPE_ReadModeBtn::Create(QWidget* pParent, int nControlId, UINT nImageId, int nValue) {
  if (!pParent) return 0;
  setParent(pParent);
  setText(QString());
  m_nControlId = nControlId;
  m_nValue = nValue;
  const QImage image = LoadToolbarImage(nullptr, nImageId);
  m_nImageId = static_cast<int>(nImageId);
  setIcon(QIcon(QPixmap::fromImage(image)));
  setIconSize(image.size());
  // The extra 4 pixels leave a 2-pixel border on each side once paintEvent centres the image: a 24
  // x 24 image gives a 28 x 28 button.
  setFixedSize(image.width() + 4, image.height() + 4);
  setAttribute(Qt::WA_TranslucentBackground);
  return 1;
}

int CPE_ReadModeBtn::SetImage(int nImageId) {
  if (nImageId == -1) return 0;
  const QImage image = LoadToolbarImage(nullptr, static_cast<UINT>(nImageId));
  m_nImageId = nImageId;
  // Icon size and button size stay as Create set them, so a larger image is scaled down when
  // painted.
  setIcon(QIcon(QPixmap::fromImage(image)));
  repaint();
  return 1;
}

void CPE_ReadModeBtn::SetCheck(int nCheck) {
  m_nCheck = nCheck;
  update();
}

HWND CPE_ReadModeBtn::ParentWindow() const {
  // The nearest ancestor with a window handle wins; with none the result is null and SendCommand
  // sends nothing.
  for (QWidget* pWidget = parentWidget(); pWidget; pWidget = pWidget->parentWidget()) {
    if (HWND hWnd = HWndFromWidget(pWidget)) return hWnd;
  }
  return nullptr;
}

void CPE_ReadModeBtn::SendCommand(HWND hTarget) {
  if (hTarget) platform::SendMessage(hTarget, WM_COMMAND, static_cast<WPARAM>(m_nControlId), 0);
}

void CPE_ReadModeBtn::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) {
    QToolButton::mousePressEvent(pEvent);
    return;
  }
  if (m_bImmediate) {
    // m_bPressed stays clear here, and the check state does not change in this mode.
    SendCommand(ParentWindow());
    return;
  }
  m_bPressed = true;
  setDown(true);
  update();
}

void CPE_ReadModeBtn::mouseReleaseEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton || m_bImmediate) {
    QToolButton::mouseReleaseEvent(pEvent);
    return;
  }
  const bool bOver = rect().contains(pEvent->position().toPoint());
  if (m_bPressed && bOver) {
    switch (m_Kind) {
      // Cycles 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 is 0.
      case kThreeState: m_nCheck = (m_nCheck + 1) % 3; break;
      case kCheck: m_nCheck = m_nCheck ? 0 : 1; break;
      case kRadio:
        m_nCheck = 1;
        // The direct children of one parent form the radio group; buttons of other kinds there
        // keep their state.
        if (parentWidget()) {
          for (auto* pOther : parentWidget()->findChildren<CPE_ReadModeBtn*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (pOther != this && pOther->m_Kind == kRadio) pOther->SetCheck(0);
          }
        }
        break;
      case kPush: break;
    }
  }
  // The command goes out also when the press ended away from the button.
  m_bPressed = false;
  setDown(false);
  // Sent after the state change, so a handler that calls GetCheck already reads the new value.
  SendCommand(m_hOwner ? m_hOwner : ParentWindow());
  update();
}

void CPE_ReadModeBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Pressed or checked: the style's pushed look; otherwise the parent's
  // background shows through, so only the image is seen.
  const bool bPushed = m_nCheck || isDown();
  const CPDE_SkinStyel* pSkin = CPDE_SkinStyel::GetInstance();
  const CFX_ControlRenderer* pRenderer = pSkin ? pSkin->GetRenderer(kPushedImage) : nullptr;
  // Check states 1 and 2 both count as pushed and look the same.
  if (bPushed && pRenderer) {
    pRenderer->Draw(&painter, rect(), kPushedState);
  } else if (bPushed) {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state |= QStyle::State_On | QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
  } else if (QWidget* pParent = parentWidget()) {
    painter.fillRect(rect(), pParent->palette().window());
  }
  const QPixmap pixmap = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
  if (pixmap.isNull()) return;
  const QSize size = pixmap.deviceIndependentSize().toSize();
  painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), pixmap);
}
