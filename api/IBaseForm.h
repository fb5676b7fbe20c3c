#pragma once

// The forms service of the module "BaseForm": what the form filler, the
// auto-complete service, the form widgets, the signature module and the
// script objects ask of the forms module. Reached with GetBaseForm.

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/pde_types.h"
#include "platform/win_window_types.h"

class CPDF_Document;
class IBF_AutoComplete;
class IBF_DesignNotify;
class IBF_FormNotify;
class IPDE_AnnotDesigner;
class IPDE_AnnotFiller;
class IPDE_AnnotHandler;

class IBaseForm {
 public:
  virtual ~IBaseForm() = default;
  // The design component's objects (nothing in this program attaches one).
  virtual void SetDesignNotify(IBF_DesignNotify* pNotify) { (void)pNotify; }
  virtual void BeginDesign(PDE_Value value) { (void)value; }
  virtual void EndDesign(PDE_Value value) { (void)value; }
  virtual void SetDesignTool(PDE_Value value) { (void)value; }
  // The filler that serves widgets outside design mode.
  virtual void SetAnnotFiller(IPDE_AnnotFiller* pFiller) { (void)pFiller; }
  virtual void SetAnnotDesigner(IPDE_AnnotDesigner* pDesigner) { (void)pDesigner; }
  // The handler that serves every widget of kind "Signature".
  virtual void SetHandlerFlags(IPDE_AnnotHandler* pHandler) { (void)pHandler; }
  // The signature module's XFA handler.
  virtual void SetDesignState(void* pObject) { (void)pObject; }
  virtual void* GetDesignState() { return nullptr; }
  virtual int IsHighlightOn() { return 0; }
  // Repaints every open document and sets the message bars' buttons.
  virtual int SetHighlight(int bOn) { (void)bOn; return 0; }
  virtual void SetHighlightColor(COLORREF color) { (void)color; }
  virtual COLORREF GetHighlightColor() { return 0; }
  virtual COLORREF GetRequiredColor() { return 0; }
  virtual int IsDesignerAssistOn() { return 0; }
  virtual int SetDesignerAssist(int bOn) { (void)bOn; return 0; }
  virtual int IsAutoCompleteEnabled() { return 0; }
  virtual int IsOpenPropertyAfterCreate() { return 0; }
  virtual IPDE_App* GetApp() { return nullptr; }
  // The listener handed to every form object made afterwards.
  virtual void SetFormNotify(IBF_FormNotify* pNotify) { (void)pNotify; }
  virtual void SetDesignContext(void* pContext) { (void)pContext; }
  virtual void* GetDesignContext() { return nullptr; }
  virtual void SetAutoComplete(IBF_AutoComplete* pAutoComplete) { (void)pAutoComplete; }
  // The per-document count of uses of every widget appearance stream, so
  // that a stream several widgets share is never overwritten.
  virtual void CollectAppearanceStreams(CPDF_Document* pDoc) { (void)pDoc; }
  virtual int ReleaseAppearanceStreams(CPDF_Document* pDoc) { (void)pDoc; return 0; }
  // 1 and the count when the document's record holds the object number.
  virtual int FindAppearanceStream(CPDF_Document* pDoc, DWORD objnum, int& count) {
    (void)pDoc; (void)objnum; (void)count;
    return 0;
  }
};

// The forms service, or null without the module "BaseForm".
inline IBaseForm* GetBaseForm(IPDE_App* pApp) {
  IPDE_Module* pModule = pApp ? pApp->GetModuleByName("BaseForm") : nullptr;
  return dynamic_cast<IBaseForm*>(pModule);
}
