/*
 * Connects printing to the application's message boxes, its language strings and the printer
 * properties dialog. ShowPrintMessage prefers the host's UI manager and falls back to the modal
 * service when there is no host or no manager. InstallPrinterPropertiesPrompt registers a callback
 * that later runs on each properties prompt.
 */
#include "print/job/print_messages.h"

#include "api/IReader_PrintProvider.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include <QPageSize>

#include "platform/print/print_system.h"
#include "platform/print/printer_api.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

int ShowPrintMessage(IReader_PrintProvider* pProvider, const CFX_WideString& text, UINT style) {
  HWND hOwner = pProvider ? pProvider->GetParentWindow() : nullptr;
  CPE_AppImpl* pApp = GetHostApp();
  if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
    return pUIMgr->ShowMessageBox(text.c_str(), style, CFX_WideString(), nullptr, 0, hOwner);
  return platform::GetModalService()->MessageBox(platform::WidgetFromWindow(hOwner), text, u"Folivane", style);
}

CFX_WideString LoadPrintString(UINT id, const FX_WCHAR* fallback) {
  CFX_WideString text = LoadLangString("Quillon", id);
  return text.IsEmpty() && fallback ? CFX_WideString(fallback) : text;
}

void InstallPrinterPropertiesPrompt() {
  // A function-local static runs its initialiser once, even with concurrent callers, so repeated
  // calls do not register the prompt again.
  static const bool installed = [] {
    platform::SetDevModePrompt([](HWND hWnd, const CFX_WideString& printer, DEVMODEW& mode) {
      std::vector<platform::PrinterPaperChoice> papers;
      for (const platform::PrinterPaper& paper : platform::GetPrinterPapers(printer)) {
        // QPageSize::id reads the code as a Windows paper number, so 9 gives A4 and its readable
        // name.
        const QPageSize size(QPageSize::id(static_cast<int>(paper.code)));
        papers.push_back({paper.code, platform::FromQString(size.name())});
      }
      return platform::GetModalService()->EditPrinterProperties(platform::WidgetFromWindow(hWnd), printer, papers,
                                                                &mode);
    });
    return true;
  }();
  (void)installed;
}
