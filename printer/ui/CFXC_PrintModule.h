#pragma once

// The printer interface library's process-wide object: created when the
// library is attached, it runs the library's start-up once (the print core,
// the job settings file, the plug-in modules and their pages) and undoes it
// at detach.

#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "printer/core/IFXC_PropertyProcMap.h"

class CFXC_PrintModule {
 public:
  explicit CFXC_PrintModule(HANDLE hInstance);
  virtual ~CFXC_PrintModule();

  HANDLE GetInstance() const { return m_hInstance; }
  BOOL IsStarted() const { return m_bStarted; }
  // The core, the job settings file, the plug-ins in the order general,
  // watermark, header/footer, security, each making its pages and loading
  // its defaults. Runs once.
  BOOL Start();

 private:
  BOOL m_bStarted = 0;
  HANDLE m_hInstance;
  // No rich-edit library is loaded: Qt's edits need none.
  HANDLE m_hRichEdit = nullptr;
};

// The process-wide print module, null outside attach and detach.
CFXC_PrintModule* FXC_GetPrintModule();

// What DllMain does at process attach and detach.
BOOL FXC_AttachPrintModule(HANDLE hModule);
void FXC_DetachPrintModule();

// The dialog procedure the core's procedure map holds for a page kind; null
// without a core or for an unknown kind.
FXC_DLGPROC GetDialogProc(int kind);

// The resource section of the library's templates, images and cursors.
constexpr char FXC_RESOURCE_SECTION[] = "spoolix_ui";
