#pragma once

// Form services for page operations: copying form fields with pages,
// regenerating the widget appearances of a page, the appearance-stream
// record and whether an annotation is a form widget. Offered by the module
// "BaseForm" (reached with GetBasicForm).

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/pde_types.h"

class CPDF_Annot;
class CPDF_Document;
class CPDF_InterForm;

class IPDE_BasicForm {
 public:
  virtual ~IPDE_BasicForm() = default;
  // Copies the form fields and widgets of pages inserted from another
  // document.
  virtual int CopyFormFields(CPDF_InterForm* pTargetForm, int nInsertAt, CPDF_Document* pSource, int nFirstPage,
                             int nCount) {
    (void)pTargetForm; (void)nInsertAt; (void)pSource; (void)nFirstPage; (void)nCount;
    return 0;
  }
  // The field kind (1 push button ... 7 signature) of a widget of an open
  // document, else 0.
  virtual int IsFormWidget(IPDE_App* pApp, CPDF_Document* pDoc, int nPageIndex, CPDF_Annot* pAnnot) {
    (void)pApp; (void)pDoc; (void)nPageIndex; (void)pAnnot;
    return 0;
  }
  virtual void CollectAppearanceStreams(CPDF_Document* pDoc) { (void)pDoc; }
  virtual int ReleaseAppearanceStreams(CPDF_Document* pDoc) { (void)pDoc; return 0; }
  // Regenerates the appearance streams of the widgets of one page (with
  // bOnlyMissing only those without one, unless the form asks for all).
  virtual void UpdatePageWidgetAppearances(IPDE_App* pApp, CPDF_Document* pDoc, int nPageIndex, int bOnlyMissing) {
    (void)pApp; (void)pDoc; (void)nPageIndex; (void)bOnlyMissing;
  }
};

inline IPDE_BasicForm* GetBasicForm(IPDE_App* pApp) {
  IPDE_Module* pModule = pApp ? pApp->GetModuleByName("BaseForm") : nullptr;
  return dynamic_cast<IPDE_BasicForm*>(pModule);
}
