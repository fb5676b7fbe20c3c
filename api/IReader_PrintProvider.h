#pragma once

// What a print job asks of the document window that started it: the
// document, its pages, the view's layout and visible region, the snapshot
// region, page labels and the owner window. The program's provider is bound
// to one document view; every answer is read at the time of the call.

#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/core/CFX_WideString.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

class CPDF_OCContext;
class IPDE_PEDocument;

class IReader_DocumentWrapper {
 public:
  virtual ~IReader_DocumentWrapper() = default;
  virtual CPDF_Document* GetPDFDocument() { return nullptr; }
  virtual IPDE_PEDocument* GetDocument() { return nullptr; }
  virtual void Release() { delete this; }
};

class IReader_PrintProvider {
 public:
  virtual ~IReader_PrintProvider() = default;
  virtual IReader_DocumentWrapper* CreateDocumentWrapper() { return nullptr; }
  virtual CFX_WideString& GetDefaultPrinterName(CFX_WideString& name) { name.Empty(); return name; }
  virtual HWND GetPageViewWindow() { return nullptr; }
  virtual int GetCurrentPageIndex() { return 0; }
  virtual CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect, int nPage) { (void)nPage; rect = CFX_FloatRect(); return rect; }
  virtual int GetSnapshotPage() { return 0; }
  virtual CFX_WideString& GetDocumentTitle(CFX_WideString& title) { title.Empty(); return title; }
  virtual int GetViewOption() { return 0; }
  virtual void Reserved8(PDE_Value value) { (void)value; }
  virtual int GetViewOption2() { return 0; }
  virtual int GetSnapshotRect(CFX_FloatRect& rect, int& nValue) { rect = CFX_FloatRect(); nValue = 0; return 0; }
  virtual int CollectPopupRects(int nPage) { (void)nPage; return -1; }
  virtual void* GetPopupRect(int nIndex) { (void)nIndex; return nullptr; }
  virtual void FreePopupRects() {}
  virtual void OnBeginPrint() {}
  virtual void OnEndPrint() {}
  virtual CPDF_OCContext* GetViewData() { return nullptr; }
  virtual int IsDocumentKind2() { return 0; }
  virtual int IsDocumentKind1() { return 0; }
  virtual int PreparePage(int nPage) { (void)nPage; return 0; }
  virtual int Reserved20() { return 0; }
  virtual int CountHostObjects() { return 0; }
  virtual void* GetHostObject(int nIndex) { (void)nIndex; return nullptr; }
  virtual int GetActiveDocumentKind() { return 0; }
  virtual int HasView() { return 0; }
  // Builds the document's interactive form (which regenerates appearances
  // when its "NeedAppearances" is set) and drops it.
  virtual int RefreshFormAppearances(CPDF_Document* pDoc) {
    if (pDoc) {
      CPDF_Dictionary* pRoot = pDoc->GetRoot();
      CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
      CPDF_InterForm form(pDoc, pForm && pForm->GetBoolean("NeedAppearances"));
    }
    return 1;
  }
  virtual void LoadInterForm(CPDF_Document* pDoc) {
    if (pDoc)
      CPDF_InterForm form(pDoc, FALSE);
  }
  virtual void RefreshFormAppearancesNoResult(CPDF_Document* pDoc) { RefreshFormAppearances(pDoc); }
  virtual CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) { (void)nPage; label.Empty(); return label; }
  virtual int GetPageIndexFromLabel(const CFX_WideString& label) { (void)label; return -1; }
  virtual int HasPageLabels() { return 0; }
  virtual HWND GetParentWindow() { return nullptr; }
  virtual int CanPrint() { return 0; }
  virtual int Reserved33(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)b; (void)c; return -1; }
};
