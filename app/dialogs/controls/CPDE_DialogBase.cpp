/*
 * Does the work of the dialog bases that does not depend on their platform class: choosing the
 * resource section, handling the pack's resource manager, and the steps run when a dialog
 * initialises. The scroll bar, theme and language steps reach their service through the host and
 * do nothing when a link in that chain is missing.
 */
#include "app/dialogs/controls/CPDE_DialogBase.h"

#include <QApplication>

#include "api/IReader_DialogScrollBar.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/dialogs/controls/CPDE_ResourceMgrEx.h"
#include "app/ui/uimgr/ui_windows.h"

namespace dialog_base {

namespace {

constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;

// Pages are built without a host; they reach the program's one host.
IPDE_App* HostOr(IPDE_App* host) { return host ? host : GetHostApp(); }

}  // namespace

CFX_ByteString ResourceSectionFor(const CFX_ByteString& languageSection,
                                  const CFX_ByteString& resourceSection) {
  if (!resourceSection.IsEmpty()) return resourceSection;
  if (!languageSection.IsEmpty()) return languageSection;
  return "Quillon";
}

// Null and text names give 0, and CPDE_DialogBase then keeps the name as it was passed.
UINT TemplateIdOf(PDE_ResName name) { return name && IS_INTRESOURCE(name) ? RESOURCE_ID(name) : 0; }

// The caller owns the result and gives it back through ReleaseResourceMgr, as the CPDE_DialogBase
// destructor does.
CPDE_ResourceMgrEx* MakeResourceMgr(IPDE_ResourceSource* source) {
  return source ? new CPDE_ResourceMgrEx(source) : nullptr;
}

std::unique_ptr<platform::DialogTemplate> LoadPackTemplate(CPDE_ResourceMgrEx* manager,
                                                           PDE_ResName name) {
  if (!manager) return nullptr;
  auto memory = std::make_unique<platform::DialogTemplate>();
  // On null the dialog constructors leave the program's own template in place.
  if (!manager->GetDialogTemplate(name, memory.get())) return nullptr;
  return memory;
}

void ReleaseResourceMgr(CPDE_ResourceMgrEx* manager) {
  if (manager) manager->Release();
}

void AttachScrollBars(IPDE_App* host, platform::CDialog* dialog) {
  host = HostOr(host);
  IReader_UIMgr* uiMgr = host ? host->GetUIMgr() : nullptr;
  IReader_DialogScrollBar* scrollBar = uiMgr ? uiMgr->GetDialogScrollBar() : nullptr;
  if (scrollBar) scrollBar->Attach(dialog->GetSafeHwnd());
}

void ApplyTheme(IPDE_App* host, platform::CDialog* dialog) {
  host = HostOr(host);
  IReader_UIMgr* uiMgr = host ? host->GetUIMgr() : nullptr;
  IReader_Theme* theme = uiMgr ? uiMgr->GetTheme() : nullptr;
  if (theme) theme->ApplyTheme(dialog->GetSafeHwnd());
}

void ApplyLanguage(IPDE_App* host, platform::CDialog* dialog, CPDE_ResourceMgrEx* manager,
                   const CFX_ByteString& section, PDE_ResName templateName) {
  host = HostOr(host);
  if (!host) return;
  const auto name = reinterpret_cast<PDE_Value>(templateName);
  if (manager)
    host->TranslateDialogItems(dialog->GetSafeHwnd(), section.c_str(), name, manager);
  else
    host->TranslateDialog(dialog->GetSafeHwnd(), section.c_str(), name);
}

void ApplyMirroring(IPDE_App* host, platform::CDialog* dialog) {
  // The first match decides: a dialog already mirrored, then the template's flag, then the
  // direction of a top-level window.
  if (dialog->IsLayoutRtl()) return;
  if (dialog->GetTemplate().exStyle & WS_EX_LAYOUTRTL) {
    dialog->SetLayoutRtl(TRUE);
    return;
  }
  QWidget* top = nullptr;
  if (QWidget* owner = dialog->parentWidget()) top = owner->window();
  host = HostOr(host);
  // The main window counts only for a dialog without an owner; a left-to-right owner ends the
  // search.
  if (!top && host) top = WidgetFromHWnd(host->GetMainHWnd());
  if (top && top != dialog && top->layoutDirection() == Qt::RightToLeft) dialog->SetLayoutRtl(TRUE);
}

}  // namespace dialog_base
