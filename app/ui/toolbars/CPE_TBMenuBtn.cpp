/*
 * Splits clicks between Qt and the toolbar's own drop-down action. Main-part clicks send the
 * command through the bar, an arrow press with a menu object is left to Qt, and one without goes
 * through OnArrowClick to the button object.
 */
#include "app/ui/toolbars/CPE_TBMenuBtn.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionToolButton>

#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"

CPE_TBMenuBtn::CPE_TBMenuBtn(CPE_ToolBar* pBar, int nCmdId, int nImage, CReader_Menu* pMenu)
    : QToolButton(pBar), m_pBar(pBar), m_nCmdId(nCmdId), m_nImage(nImage), m_pMenuObject(pMenu) {
  setAutoRaise(true);
  setProperty("fvCommandId", nCmdId);
  auto* pMenuImpl = dynamic_cast<CPE_MenuImpl*>(pMenu);
  // The arrow is drawn only for a button with a menu: without a module menu
  // an empty one stands in and the arrow runs the drop-down action.
  setMenu(pMenuImpl ? static_cast<QMenu*>(pMenuImpl->EnsureMenuBtn()) : new QMenu(this));
  const bool bRealCommand = nCmdId != 0 && nCmdId != -1;
  setPopupMode(bRealCommand ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  connect(this, &QToolButton::clicked, this, [this]() {
    if (m_pBar && m_nCmdId != 0 && m_nCmdId != -1) m_pBar->SendCommand(m_nCmdId);
  });
}

bool CPE_TBMenuBtn::IsOnArrow(const QPoint& pos) const {
  // With InstantPopup the whole button counts as the arrow.
  if (popupMode() == QToolButton::InstantPopup) return true;
  QStyleOptionToolButton option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this)
      .contains(pos);
}

void CPE_TBMenuBtn::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton && IsOnArrow(pEvent->position().toPoint()) &&
      !m_pMenuObject) {
    OnArrowClick();
    pEvent->accept();
    return;
  }
  QToolButton::mousePressEvent(pEvent);
}

void CPE_TBMenuBtn::OnArrowClick() {
  // A press that arrives while showMenu or RunDropDown is still running is dropped, so the action
  // cannot nest.
  if (m_bClickInProgress) return;
  m_bClickInProgress = true;
  if (m_pMenuObject) {
    showMenu();
  } else {
    // Set only while RunDropDown runs, so IsDropDownPressed is true just for code called from it.
    m_bDropDownPressed = true;
    CPE_ToolBarImpl* pToolbar = m_pBar ? m_pBar->GetOwner() : nullptr;
    if (CPE_ToolBarBtnImpl* pButton = pToolbar ? pToolbar->FindButtonByCommandId(m_nCmdId) : nullptr)
      pButton->RunDropDown();
    m_bDropDownPressed = false;
  }
  m_bClickInProgress = false;
}
