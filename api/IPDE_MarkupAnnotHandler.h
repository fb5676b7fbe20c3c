#pragma once

// The markup module's comment-wide handler as other modules see it: they
// add listeners told when a comment's popup note gains or loses the focus
// and when the format panel picks another note icon. Reached with
// GetMarkupAnnotModuleIface, null without the module "MarkupAnnot".

#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Markup.h"

class CReader_Annot;

class IPDE_MarkupAnnotHandlerNotify {
 public:
  virtual ~IPDE_MarkupAnnotHandlerNotify() = default;
  virtual void OnAnnotFocusChanged(CReader_Annot* pAnnot, int bFocused) { (void)pAnnot; (void)bFocused; }
  virtual void OnIconChanged(int nIcon) { (void)nIcon; }
};

class IPDE_MarkupAnnotHandler {
 public:
  virtual ~IPDE_MarkupAnnotHandler() = default;
  // 0 for null; the 0-based index of a listener already present; else the
  // new count. Listeners stay owned by their module.
  virtual int AddNotify(IPDE_MarkupAnnotHandlerNotify* pNotify) { (void)pNotify; return 0; }
  // 0 for null or an empty list; the list length when absent; else 1.
  virtual int RemoveNotify(IPDE_MarkupAnnotHandlerNotify* pNotify) { (void)pNotify; return 0; }
};

inline IPDE_MarkupAnnotHandler* GetMarkupAnnotModuleIface(IPDE_App* pApp) {
  IPDE_Markup* pMarkup = GetMarkupAnnot(pApp);
  return pMarkup ? dynamic_cast<IPDE_MarkupAnnotHandler*>(pMarkup->GetMarkupHandler()) : nullptr;
}
