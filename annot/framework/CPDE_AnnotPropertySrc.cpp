/*
 * Answers the Properties box's questions about the annotations selected in the active document.
 * Each method fetches the document afresh, so the answers follow a change of document or
 * selection; without a document they are 0, null or an empty title. Questions about keys, titles
 * and defaults are passed to the handler manager.
 */
#include "annot/framework/CPDE_AnnotPropertySrc.h"

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_PEDocument.h"

IPDE_PEDocument* CPDE_AnnotPropertySrc::GetDocument() { return m_pApp ? m_pApp->GetActiveDocument() : nullptr; }

int CPDE_AnnotPropertySrc::GetCount() {
  IPDE_PEDocument* pDoc = GetDocument();
  return pDoc ? pDoc->CountSelectedAnnots() : 0;
}

void* CPDE_AnnotPropertySrc::GetAt(int index) {
  IPDE_PEDocument* pDoc = GetDocument();
  return pDoc ? pDoc->GetSelectedAnnot(index) : nullptr;
}

// The result counts the entries in keys after the call, not the selected annotations.
int CPDE_AnnotPropertySrc::GetAll(std::vector<CFX_ByteString>& keys) {
  IPDE_PEDocument* pDoc = GetDocument();
  if (!pDoc)
    return 0;
  m_pMgr->CollectSelectionKeys(pDoc, keys);
  return static_cast<int>(keys.size());
}

int CPDE_AnnotPropertySrc::IsLocked() {
  IPDE_PEDocument* pDoc = GetDocument();
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i) {
    if (annot::IsLocked(pDoc->GetSelectedAnnot(i)))
      return 1;
  }
  return 0;
}

// One annotation that fails the test is enough for 1; an empty selection gives 0.
int CPDE_AnnotPropertySrc::IsModifiable() {
  IPDE_PEDocument* pDoc = GetDocument();
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i) {
    if (!annot::IsModifiable(pDoc->GetSelectedAnnot(i)))
      return 1;
  }
  return 0;
}

int CPDE_AnnotPropertySrc::IsPageSupported(const CFX_ByteString& key) {
  IPDE_PEDocument* pDoc = GetDocument();
  return pDoc ? m_pMgr->CanModifyByKey(pDoc, key) : 0;
}

// The title is emptied first, so a caller's old text does not survive when there is no document.
// An empty key asks for the general caption.
void CPDE_AnnotPropertySrc::GetTitle(CFX_WideString& title, const CFX_ByteString& key) {
  title.Empty();
  if (!GetDocument())
    return;
  if (key.IsEmpty())
    title = annot::LoadText(m_pApp, annot::kTextAnnotationProperties);
  else
    m_pMgr->GetPropertiesTitleByKey(title, key);
}

int CPDE_AnnotPropertySrc::CanSetAsDefault() {
  IPDE_PEDocument* pDoc = GetDocument();
  return pDoc ? m_pMgr->GetGroupHead(pDoc) : 0;
}

void CPDE_AnnotPropertySrc::SetAsDefault(int a, int b) {
  if (GetDocument())
    m_pMgr->NotifyGroupService(a, b);
}
