#include "contentedit/tools/CPDE_CE_DocEventHandler.h"

#include <map>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/CPDE_CE_POEventHandler.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Reference.h"

namespace {

constexpr const char* kEditSelection = "Edit Touchup";

// The indirect object number of the stream the value names, 0 when it does
// not name a stream.
DWORD StreamObjNum(CPDF_Object* pValue) {
  if (!pValue || !pValue->IsReference()) return 0;
  CPDF_Object* pDirect = pValue->GetDirect();
  return pDirect && pDirect->GetType() == PDFOBJ_STREAM ? static_cast<CPDF_Reference*>(pValue)->GetRefObjNum() : 0;
}

// Around a save: the current text tool ends its edit; the edit-text tool
// also drops its selection.
void EndTextToolEdit(CPDE_CE_Module* pModule, IPDE_Tool* pCurrent, IPDE_PEDocument* pDoc) {
  if (pCurrent == pModule->GetEditTool()) {
    pModule->GetEditTool()->EndEditForDocument(pDoc);
    if (pDoc) pDoc->SetSelection(kEditSelection, nullptr);
  } else if (pCurrent == pModule->GetAddTextTool()) {
    pModule->GetAddTextTool()->EndEditForDocument(pDoc);
  }
}

}  // namespace

void EndContentEditing(IPDE_App* pApp, IPDE_PEDocument* pDoc) {
  CPDE_CE_Module* pModule = GetCEModule(pApp);
  IPDE_Tool* pCurrent = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pModule || !pCurrent) return;
  if (pCurrent == pModule->GetEditTool())
    pModule->GetEditTool()->EndEditForDocument(pDoc);
  else if (pCurrent == pModule->GetAddTextTool())
    pModule->GetAddTextTool()->EndEditForDocument(pDoc);
  else if (pCurrent == pModule->GetImageTool())
    pModule->GetImageTool()->CommitDocPages(pDoc);
}

void CPDE_CE_DocEventHandler::OnDocWillClose(IPDE_PEDocument* pDoc) {
  EndContentEditing(m_pApp, pDoc);
  if (CPDE_CE_Module* pModule = GetCEModule(m_pApp); pModule && pModule->GetParaBuilder())
    pModule->GetParaBuilder()->ForgetDocument(pDoc);
  if (m_pPOHandler) m_pPOHandler->ClearPageCache();
}

void CPDE_CE_DocEventHandler::OnDocClosed(IPDE_PEDocument* pDoc) { EndContentEditing(m_pApp, pDoc); }

void CPDE_CE_DocEventHandler::OnDocWillSave(IPDE_PEDocument* pDoc) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  IPDE_Tool* pCurrent = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  if (!pCurrent) return;
  StripParaLayout(pDoc);
  if (!pModule) return;
  if (pCurrent == pModule->GetImageTool())
    pModule->GetImageTool()->CommitDocPages(pDoc);
  else
    EndTextToolEdit(pModule, pCurrent, pDoc);
}

void CPDE_CE_DocEventHandler::OnDocDidSave(IPDE_PEDocument* pDoc) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  IPDE_Tool* pCurrent = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  if (pModule && pCurrent) EndTextToolEdit(pModule, pCurrent, pDoc);
}

void CPDE_CE_DocEventHandler::OnDocActivate(IPDE_PEDocument* pDoc) {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  IPDE_Tool* pCurrent = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  if (!pModule || !pCurrent) return;
  if (pCurrent == pModule->GetEditTool())
    pModule->GetEditTool()->OnDocumentActivated(pDoc);
  else if (pCurrent == pModule->GetAddTextTool())
    pModule->GetAddTextTool()->OnDocumentActivated(pDoc);
  else if (pCurrent == pModule->GetImageTool())
    pModule->GetImageTool()->OnDocumentActivated(pDoc);
}

void CPDE_CE_DocEventHandler::OnDocDeactivate(IPDE_PEDocument* pDoc) { EndContentEditing(m_pApp, pDoc); }

void CPDE_CE_DocEventHandler::OnDocWillPrint(IPDE_PEDocument* pDoc) { EndContentEditing(m_pApp, pDoc); }

void CPDE_CE_DocEventHandler::DropEditSelectionIfEditing() {
  CPDE_CE_Module* pModule = GetCEModule(m_pApp);
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (pDoc && pModule && m_pApp->GetCurrentTool() == pModule->GetEditTool())
    pDoc->SetSelection(kEditSelection, nullptr);
}

void CPDE_CE_DocEventHandler::OnDocViewCreated(IPDE_DocView*) { DropEditSelectionIfEditing(); }

void CPDE_CE_DocEventHandler::OnDocViewDestroy(IPDE_DocView*) { DropEditSelectionIfEditing(); }

void CPDE_CE_DocEventHandler::OnPageParsed(IPDE_PEPage* pPage, PDE_Value) {
  if (m_pPOHandler) m_pPOHandler->RestorePageParas(pPage);
}

void CPDE_CE_DocEventHandler::OnPageStateWillRelease(IPDE_PEPage* pPage) {
  if (m_pPOHandler && pPage) m_pPOHandler->SavePageParas(pPage->GetDocument(), pPage->GetPageIndex());
}

void CPDE_CE_DocEventHandler::StripParaLayout(IPDE_PEDocument* pDoc) {
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!pPDFDoc) return;
  static const char* const kKeys[] = {"xmlParaInfo", "xmlParaLinks"};
  // A duplicated page shares its layout streams with its original: every
  // page loses the keys first, and a stream is released only when no page
  // still names it.
  std::map<DWORD, int> streams;
  const int count = pPDFDoc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* pDict = pPDFDoc->GetPage(i);
    if (!pDict) continue;
    for (const char* key : kKeys) {
      if (!pDict->KeyExist(key)) continue;
      if (const DWORD objnum = StreamObjNum(pDict->GetElement(key))) streams.emplace(objnum, 0);
      pDict->RemoveAt(key);
    }
  }
  if (streams.empty()) return;
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* pDict = pPDFDoc->GetPage(i);
    FX_POSITION pos = pDict ? pDict->GetStartPos() : nullptr;
    while (pos) {
      CFX_ByteString key;
      CPDF_Object* pValue = pDict->GetNextElement(pos, key);
      auto it = pValue && pValue->IsReference()
                    ? streams.find(static_cast<CPDF_Reference*>(pValue)->GetRefObjNum())
                    : streams.end();
      if (it != streams.end()) ++it->second;
    }
  }
  for (const auto& [objnum, users] : streams)
    if (users == 0) pPDFDoc->DeleteIndirectObject(objnum);
}
