#pragma once

// The questions the UI library leaves to the application, answered in one
// process-wide object: toolbar names for saved toolbar state, accelerator
// texts, full-screen state, layout direction and language, strings, dialog
// themes, library loading, PNG images and the application-data folder. The
// Qt code asks it where Qt makes the same decisions. Answers that only the
// ribbon and tabbed-toolbar modes use (never on here) keep their place and
// are inert.

#include <QImage>

#include "api/pde_ui_types.h"

class IReader_RecentFileList;

class IBCGUIInfo {
 public:
  virtual ~IBCGUIInfo() = default;
  virtual CFX_WideString GetToolbarName(int nControlId) = 0;
  virtual PDE_Accel* GetCommandAccelerator(PDE_Accel* pAccel, int nCmdId) = 0;
  virtual int IsTabbedToolbarSettingOff() = 0;
  virtual int IsTabbedToolbarMode() = 0;
  virtual int IsFullScreen() = 0;
  virtual HWND GetMainWindow() = 0;
  virtual void OnToolbarButtonUp(int nCmdId) = 0;
  virtual int WaitForViewWorker() = 0;
  virtual int UseDefaultFontFace() = 0;
  virtual int IsRTLLanguage() = 0;
  virtual int GetLanguageId() = 0;
  virtual int IsEmbeddingStart() = 0;
  virtual void Reserved12(PDE_Value value) = 0;
  virtual IReader_RecentFileList* GetRecentFileList() = 0;
  virtual void FillRecentFileView(PDE_Value listBox) = 0;
  virtual IReader_RecentFileList* GetRecentFileListInRibbon(PDE_Value value) = 0;
  virtual CFX_WideString& LoadString(CFX_WideString& out, UINT nId) = 0;
  virtual void ApplyDialogTheme(HWND hWnd) = 0;
  virtual void TranslateDialog(HWND hDialog, UINT nDialogId) = 0;
  virtual void Reserved19(PDE_Value a, PDE_Value b) = 0;
  virtual void Reserved20() = 0;
  virtual FX_HMODULE LoadModuleLibrary(const CFX_WideString& fileName, int nWhere) = 0;
  virtual int FreeModuleLibrary(FX_HMODULE hModule) = 0;
  virtual int Reserved23() = 0;
  virtual void NotifyBeforeUIChange() = 0;
  virtual void NotifyAfterUIChange() = 0;
  virtual QImage LoadPngBitmap(int nId) = 0;
  virtual CFX_WideString& GetAppDataFolder(CFX_WideString& out) = 0;
  virtual void NotifyUIChanged(int nValue) = 0;
};

class CBCGUIInfo : public IBCGUIInfo {
 public:
  // The start-up step: makes the instance unless one exists.
  static void Create();
  // Deletes it at exit.
  static void Destroy();
  // The instance (made on first use).
  static CBCGUIInfo* Get();

  CFX_WideString GetToolbarName(int nControlId) override;
  PDE_Accel* GetCommandAccelerator(PDE_Accel* pAccel, int nCmdId) override;
  int IsTabbedToolbarSettingOff() override;
  int IsTabbedToolbarMode() override { return 0; }
  int IsFullScreen() override;
  HWND GetMainWindow() override;
  void OnToolbarButtonUp(int nCmdId) override;
  int WaitForViewWorker() override;
  int UseDefaultFontFace() override;
  int IsRTLLanguage() override;
  int GetLanguageId() override;
  int IsEmbeddingStart() override { return 0; }
  void Reserved12(PDE_Value) override {}
  IReader_RecentFileList* GetRecentFileList() override;
  void FillRecentFileView(PDE_Value) override {}
  IReader_RecentFileList* GetRecentFileListInRibbon(PDE_Value) override { return nullptr; }
  CFX_WideString& LoadString(CFX_WideString& out, UINT nId) override;
  void ApplyDialogTheme(HWND hWnd) override;
  void TranslateDialog(HWND hDialog, UINT nDialogId) override;
  void Reserved19(PDE_Value, PDE_Value) override {}
  void Reserved20() override {}
  FX_HMODULE LoadModuleLibrary(const CFX_WideString& fileName, int nWhere) override;
  int FreeModuleLibrary(FX_HMODULE hModule) override;
  int Reserved23() override { return 0; }
  void NotifyBeforeUIChange() override {}
  void NotifyAfterUIChange() override {}
  QImage LoadPngBitmap(int nId) override;
  CFX_WideString& GetAppDataFolder(CFX_WideString& out) override;
  void NotifyUIChanged(int) override {}

  // What Qt uses of the answers: the layout direction of the windows the
  // library makes (toolbars, caption bars, floating bars), and a command's
  // accelerator as text ("Ctrl+O"; empty without one).
  Qt::LayoutDirection GetLayoutDirection();
  CFX_WideString GetAcceleratorText(int nCmdId);
};
