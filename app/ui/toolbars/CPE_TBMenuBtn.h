#pragma once

// A toolbar menu button: a split button whose main part sends the button's
// command and whose arrow opens the module menu, or, without one, runs the
// button's drop-down action (the toolbar handler's OnDropDown, else the
// button's drop-down callback) with the button's screen rectangle. A button
// without a real command (0 or -1) is all arrow.

#include <QPointer>
#include <QToolButton>

class CReader_Menu;
class CPE_ToolBar;

class CPE_TBMenuBtn : public QToolButton {
  Q_OBJECT

 public:
  CPE_TBMenuBtn(CPE_ToolBar* pBar, int nCmdId, int nImage, CReader_Menu* pMenu);

  CReader_Menu* GetMenuObject() const { return m_pMenuObject; }
  int GetCommandId() const { return m_nCmdId; }
  int GetImageIndex() const { return m_nImage; }
  bool IsDropDownPressed() const { return m_bDropDownPressed; }
  // The arrow was pressed: opens the module menu or runs the drop-down
  // action; ignored while a click is in progress.
  void OnArrowClick();

 protected:
  void mousePressEvent(QMouseEvent* pEvent) override;

 private:
  bool IsOnArrow(const QPoint& pos) const;

  QPointer<CPE_ToolBar> m_pBar;
  int m_nCmdId;
  int m_nImage;
  CReader_Menu* m_pMenuObject;
  bool m_bClickInProgress = false;
  bool m_bDropDownPressed = false;
};
