#pragma once

// The start window: with no document open, the main frame's document area
// shows this fixed 640 x 360 panel with a header image, up to five recent
// files on the left, three large actions on the right ("Edit PDF", "Create
// PDFs", "Combine PDF") and an "Open Files..." link. Its buttons are button
// strips that send their commands to the main frame.

#include <QWidget>

#include <memory>

#include "api/IReader_AppEventHandler.h"
#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPE_ToolPane;
class CPE_RecentFileList;
class CMainFrame;

class CPE_StartupWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;
  static constexpr int kControlId = 65692;
  static constexpr int kMaxRecentButtons = 5;
  static constexpr UINT kFirstRecentCommand = 58000;
  // Commands of the action strips.
  static constexpr UINT ID_EDIT_PDF = 6714;
  static constexpr UINT ID_CREATE_PDFS = 6712;
  static constexpr UINT ID_COMBINE_PDF = 6715;
  static constexpr UINT ID_OPEN_FILES = 57601;

  // The strips send their commands to hOwner (the main frame).
  CPE_StartupWnd(QWidget* pParent, HWND hOwner);
  ~CPE_StartupWnd() override;

  // Rebuilds the recent-file strip from the recent-file list (null: the
  // application's).
  void RefreshRecentFiles(const CPE_RecentFileList* pList = nullptr);

  CPE_ToolPane* GetRecentStrip() const { return m_pRecent; }
  CPE_ToolPane* GetActionStrip() const { return m_pActions; }
  CPE_ToolPane* GetOpenStrip() const { return m_pOpen; }

  // The whole panel as it paints, strips included.
  QImage Render();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintPanel(QPainter& painter);

  HWND m_hOwner;
  CPE_ToolPane* m_pRecent = nullptr;
  CPE_ToolPane* m_pActions = nullptr;
  CPE_ToolPane* m_pOpen = nullptr;
};

// Tells the start window of the main frame about changes of the recent-file
// list.
class CPE_StartupWndAppEvent : public IReader_AppEventHandler {
 public:
  explicit CPE_StartupWndAppEvent(CMainFrame* pFrame) : m_pFrame(pFrame) {}
  void OnRecentFileListChanged(void* pList) override;

 private:
  CMainFrame* m_pFrame;
};

// The caption of a recent-file entry: the part after the last separator
// (the whole path when there is none); empty for a path ending in one.
CFX_WideString RecentFileCaption(const CFX_WideString& path);
