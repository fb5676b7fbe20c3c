#pragma once

// The print provider of a document window view: every answer is read from
// the view, its document, its page viewer or the application at the time of
// the call. The view makes it on first request and deletes it with itself.

#include "api/IPDE_CommentsAnnot.h"
#include "api/IReader_PrintProvider.h"

class CPE_View;

class CReader_DocumentWrapper : public IReader_DocumentWrapper {
 public:
  explicit CReader_DocumentWrapper(IPDE_PEDocument* pDoc) : m_pDoc(pDoc) {}
  CPDF_Document* GetPDFDocument() override;
  IPDE_PEDocument* GetDocument() override { return m_pDoc; }
  void Release() override { delete this; }

 private:
  IPDE_PEDocument* m_pDoc;
};

class CReader_PrintProviderEx : public IReader_PrintProvider {
 public:
  explicit CReader_PrintProviderEx(CPE_View* pView) : m_pView(pView) {}
  ~CReader_PrintProviderEx() override = default;

  IReader_DocumentWrapper* CreateDocumentWrapper() override;
  CFX_WideString& GetDefaultPrinterName(CFX_WideString& name) override;
  HWND GetPageViewWindow() override;
  int GetCurrentPageIndex() override;
  CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect, int nPage) override;
  int GetSnapshotPage() override;
  CFX_WideString& GetDocumentTitle(CFX_WideString& title) override;
  int GetViewOption() override;
  void Reserved8(PDE_Value value) override { (void)value; }
  int GetViewOption2() override;
  int GetSnapshotRect(CFX_FloatRect& rect, int& nValue) override;
  int CollectPopupRects(int nPage) override;
  void* GetPopupRect(int nIndex) override;
  void FreePopupRects() override;
  CPDF_OCContext* GetViewData() override;
  int IsDocumentKind2() override;
  int IsDocumentKind1() override;
  int PreparePage(int nPage) override;
  int Reserved20() override { return 0; }
  int CountHostObjects() override;
  void* GetHostObject(int nIndex) override;
  int GetActiveDocumentKind() override;
  int HasView() override { return m_pView ? 1 : 0; }
  CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) override;
  int GetPageIndexFromLabel(const CFX_WideString& label) override;
  int HasPageLabels() override;
  HWND GetParentWindow() override;
  int CanPrint() override;
  int Reserved33(PDE_Value a, PDE_Value b, PDE_Value c) override { (void)a; (void)b; (void)c; return -1; }

 private:
  IPDE_PEDocument* Document() const;
  IPDE_PEDocument* ActiveWindowDocument() const;

  CPE_View* m_pView;
  // Popup records of one page (PDE_PopupRectRecord), made and freed by the
  // comments service.
  PDE_PopupRectArray m_PopupRects;
};
