#pragma once

// Document and page events of content editing: an open edit ends before a
// document is saved, printed, closed or deactivated; saving strips the
// paragraph layout from the pages; a parsed page gets its kept paragraphs
// back.

#include "api/IReader_DocEventHandler.h"
#include "api/IReader_PageEventHandler.h"

class CPDE_CE_POEventHandler;
class IPDE_App;

class CPDE_CE_DocEventHandler : public IReader_DocEventHandler, public IReader_PageEventHandler {
 public:
  CPDE_CE_DocEventHandler(IPDE_App* pApp, CPDE_CE_POEventHandler* pPOHandler)
      : m_pApp(pApp), m_pPOHandler(pPOHandler) {}

  void OnDocWillClose(IPDE_PEDocument* pDoc) override;
  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnDocWillSave(IPDE_PEDocument* pDoc) override;
  void OnDocDidSave(IPDE_PEDocument* pDoc) override;
  void OnDocActivate(IPDE_PEDocument* pDoc) override;
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override;
  void OnDocWillPrint(IPDE_PEDocument* pDoc) override;
  void OnDocModified(IPDE_PEDocument*) override {}
  void OnDocViewWillDraw(IPDE_DocView*, HDC) override {}
  void OnDocViewDidDraw(IPDE_DocView*, HDC) override {}
  void OnDocViewCreated(IPDE_DocView* pDocView) override;
  void OnDocViewDestroy(IPDE_DocView* pDocView) override;
  void Release() override {}

  void OnPageVisible(IPDE_PageView*) override {}
  void OnPageWillParse(IPDE_PEPage*, PDE_Value) override {}
  void OnPageParsed(IPDE_PEPage* pPage, PDE_Value value) override;
  // The page's paragraphs are kept by object position until it parses again.
  void OnPageStateWillRelease(IPDE_PEPage* pPage) override;

  // Removes "xmlParaInfo" and "xmlParaLinks" from every page of the
  // document; a stream goes only when no page refers to it any more.
  static void StripParaLayout(IPDE_PEDocument* pDoc);

 private:
  void DropEditSelectionIfEditing();

  IPDE_App* m_pApp;
  CPDE_CE_POEventHandler* m_pPOHandler;
};

// End content editing for the document: the current tool, when it is one of
// content editing, finishes its edit or writes its changed pages.
void EndContentEditing(IPDE_App* pApp, IPDE_PEDocument* pDoc);
