#pragma once

// The navigation-panel manager of a document frame: it will hold one
// docking panel bar per registered panel handler, tabbed at the frame's left
// edge. No panel handler is registered yet, so it builds no bars; the frame
// and the view call its operations already (panel bars, state, showing,
// collapsing), which answer as for a frame without panels.

#include <QWidget>

#include "api/IReader_FrameWnd.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPE_NavPanelMgr : public IReader_NavPanelMgr {
 public:
  CPE_NavPanelMgr() = default;

  void SetOwnerFrame(QWidget* pFrame) { m_pOwnerFrame = pFrame; }
  QWidget* GetOwnerFrame() const { return m_pOwnerFrame; }
  // The left dock area of the frame, where the bars go.
  void SetDockArea(QWidget* pArea) { m_pDockArea = pArea; }
  QWidget* GetDockArea() const { return m_pDockArea; }

  // A bar with the handler's title; null while panel bars are not built.
  QWidget* CreatePanelBar(const CFX_WideString& title);
  QWidget* GetPanelBar(int index);
  int CountPanelBars() const { return 0; }
  QWidget* FindPanel(const CFX_ByteString& name);
  // The layout state of the panels (collect: take it from the bars first).
  void SaveState(int bCollect);
  // 1 when a layout saved for the file was restored.
  int RestoreFileLayout(const CFX_WideString& shortPath);
  void Attach(int bRestored);
  int IsAttached() const { return m_bAttached; }
  void CollapsePanels();
  int AreAllPanelsHidden();

  // IReader_NavPanelMgr
  int IsSuppressed() override { return m_bSuppressed; }
  void SetSuppressed(int bSuppressed) override { m_bSuppressed = bSuppressed; }
  void SetChanged(int bChanged) override { m_bChanged = bChanged; }
  void ShowPanels(int bShow, int bRelayout) override;
  int ArePanelsShown() const { return m_bShown; }

 private:
  QWidget* m_pOwnerFrame = nullptr;
  QWidget* m_pDockArea = nullptr;
  int m_bSuppressed = 0;
  int m_bChanged = 0;
  int m_bAttached = 0;
  int m_bShown = 1;
};
