#pragma once

// Application events raised by the host. Answering operations (OnDropData,
// OnDropFiles, OnDropFile, OnOpenFile) end the walk with a nonzero result.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class IReader_AppEventHandler {
 public:
  virtual ~IReader_AppEventHandler() = default;
  virtual void OnActivateApp(int bActive) { (void)bActive; }
  virtual void OnCreateUI() {}
  virtual void OnActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool) { (void)pOldTool; (void)pNewTool; }
  // Called once at shutdown, just before the handler leaves the host's list.
  virtual void Release() {}
  virtual void OnMainFrameCreated() {}
  virtual void OnRecentFileListChanged(void* pList) { (void)pList; }
  virtual void OnEnterFullScreen() {}
  virtual void OnExitFullScreen() {}
  virtual void OnResetToolbars() {}
  virtual void OnCommandLineHandled() {}
  virtual void OnFileOpening(CFX_WideString addonName) { (void)addonName; }
  virtual void OnToolbarModeChanged() {}
  virtual void OnEnterReadMode() {}
  virtual void OnExitReadMode() {}
  virtual void OnAppStarted() {}
  // pDropData: one path of a dragged drop (a CFX_WideString*), offered
  // before the path is looked at.
  virtual int OnDropData(void* pDropData) { (void)pDropData; return 0; }
  // hDrop: all paths of a file drop (a std::vector<CFX_WideString>*).
  virtual int OnDropFiles(void* hDrop) { (void)hDrop; return 0; }
  virtual int OnDropFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual void OnReserved19(PDE_Value value) { (void)value; }
  virtual void OnReserved20(PDE_Value value) { (void)value; }
  virtual void OnBeforeUIChange() {}
  virtual void OnAfterUIChange() {}
  virtual int OnOpenFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual void OnUIChanged(PDE_Value value) { (void)value; }
};
