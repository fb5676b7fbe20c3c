#pragma once

// The holder of read mode's floating bar: it places the bar centred 70
// pixels above the bottom of the view and shows it, or starts its hide
// timer. The frame provides the bar window and the view before it calls
// ShowBar(1), and drives it from the pointer's position.

#include <QPointer>

#include <memory>

#include "api/pde_types.h"

class QObject;
class QWidget;
class CPE_ReadModeFloatBar;
class IReader_FrameWnd;

class CPE_ReadModeToolBar {
 public:
  // How far above the view's bottom the bar's top edge stands.
  static constexpr int kBottomOffset = 70;

  CPE_ReadModeToolBar();
  virtual ~CPE_ReadModeToolBar();
  CPE_ReadModeToolBar(const CPE_ReadModeToolBar&) = delete;
  CPE_ReadModeToolBar& operator=(const CPE_ReadModeToolBar&) = delete;

  // Sets nothing; 1.
  int Initialize(IReader_FrameWnd* pFrame);
  void SetBarWindow(CPE_ReadModeFloatBar* pWindow) { m_pWindow = pWindow; }
  CPE_ReadModeFloatBar* GetBarWindow() const { return m_pWindow.data(); }
  void SetView(QWidget* pView) { m_pView = pView; }
  QWidget* GetView() const { return m_pView.data(); }

  void ShowBar(int bShow);
  void RestartHideTimer();
  void ShowNow();

 private:
  QPointer<CPE_ReadModeFloatBar> m_pWindow;
  std::unique_ptr<QObject> m_pOwned;
  QPointer<QWidget> m_pView;
  int m_nValue = 0;
};
