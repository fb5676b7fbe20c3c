#pragma once

// The bar at the top of the main frame that carries the edit-mode strip:
// big buttons for content editing, comments, pages, protection and signing
// (each shown pressed while its task-pane page is active) and for creating
// PDFs. Its docking state lives in the fixed settings section "PEToolBar".

#include <QRect>
#include <QToolBar>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPE_ToolPane;
class IReader_RegistryManager;

class CPE_ToolReBar : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int kBarId = 59392;
  static constexpr int kDockAlignTop = 0x2000;  // docked along the top edge
  static constexpr int kStripHeight = 64;

  explicit CPE_ToolReBar(QWidget* pParent);

  CPE_ToolPane* GetToolPane() const { return m_pPane; }
  // The settings section: the given profile path (or none) followed by
  // "PEToolBar".
  static CFX_WideString SectionPath(const CFX_WideString& profilePath);
  // Writes the docking state; always 1.
  int SaveState(IReader_RegistryManager* pStore, const CFX_WideString& profilePath);
  // Reads and applies it; 0 (nothing changed) when the section is missing.
  int LoadState(IReader_RegistryManager* pStore, const CFX_WideString& profilePath);
  int IsRestoredFromRegistry() const { return m_bRestored; }
  int GetRecentRowIndex() const { return m_nRecentRow; }
  int GetMRUWidth() const { return m_nMRUWidth; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPE_ToolPane* m_pPane;
  QRect m_RecentFloat;
  QRect m_RecentDocked;
  int m_nAlignment = kDockAlignTop;
  int m_nRecentRow = 0;
  int m_nMRUWidth = 0;
  int m_nPinState = 0;
  int m_bRestored = 0;
};
