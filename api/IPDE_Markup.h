#pragma once

// The service of the markup module ("MarkupAnnot") to other modules:
// the popup manager, default author, type names, hover hint, conversions
// and toolbars. GetMarkupAnnot answers null without the module.

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CReader_Annot;
class CReader_Toolbar;
class IPDE_AnnotMarkupHandler;
class IPDE_PageView;
class IPopup_Mgr;
class IReader_FrameWnd;
class CReader_ToolbarHandler;

class IPDE_Markup {
 public:
  virtual ~IPDE_Markup() = default;
  virtual IPopup_Mgr* GetPopupMgr() { return nullptr; }
  virtual IPDE_AnnotMarkupHandler* GetMarkupHandler() { return nullptr; }
  virtual CReader_Toolbar* GetToolbar(const CFX_ByteString& name, IReader_FrameWnd* pFrame) { (void)name; (void)pFrame; return nullptr; }
  virtual CReader_Toolbar* CreateToolbar(const CFX_ByteString& name, IReader_FrameWnd* pFrame, CReader_ToolbarHandler* pHandler, int bFlag) { (void)name; (void)pFrame; (void)pHandler; (void)bFlag; return nullptr; }
  virtual int IsPopupOpen(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual void MarkAnnotCreated(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void GetDefaultAuthor(CFX_WideString& author) { author.Empty(); }
  virtual CFX_WideString GetAnnotTypeName(CPDF_Dictionary* pAnnotDict) { (void)pAnnotDict; return CFX_WideString(); }
  virtual int CloseHint() { return 0; }
  virtual void ShowHoverHint() {}
  virtual void EnableHint(int bEnable) { (void)bEnable; }
  virtual int IsHintEnabled() { return 0; }
  // The comment whose hover hint is due or shown (null for none).
  virtual void SetHintTarget(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual CReader_Annot* GetHintTarget() { return nullptr; }
  virtual int RefreshPropertyBox() { return 0; }
  virtual void PageRectToDevice(IPDE_PageView* pPageView, float left, float right, float bottom, float top, FX_RECT& rect, float factor) { (void)pPageView; (void)left; (void)right; (void)bottom; (void)top; (void)factor; rect = FX_RECT(); }
};

inline IPDE_Markup* GetMarkupAnnot(IPDE_App* pApp) {
  return pApp ? dynamic_cast<IPDE_Markup*>(pApp->GetModuleByName("MarkupAnnot")) : nullptr;
}
