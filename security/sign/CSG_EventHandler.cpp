// Page-organisation events and the append-only question of the signature
// event handler (its document events are in CSG_Module.cpp).

#include <algorithm>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/signature_verify.h"

// Keeps a document's signature list in step with changes to its pages, which arrive as events
// before or after the change. The events before it drop the focus or detach fields whose widgets
// are about to go; those after it look for signature widgets again where needed and then mark the
// verifications out of date. All of them reach the list through a lookup that first reads a list
// still pending, and a document without a list is left alone. The other methods pass settling and
// permission questions to the module, or answer whether a document counts as append-only.
CSG_Signatures* CSG_EventHandler::ListOf(IPDE_PEDocument* pDoc) { return m_pModule->GetDocSignatures(pDoc); }

void CSG_EventHandler::ClearFocus(IPDE_PEDocument* pDoc) {
  if (ListOf(pDoc)) pDoc->SetFocusAnnot(nullptr, 0);
}

// CSG_Signatures::NotifyVerified calls this when a field's verification state changes, so that its
// icon is drawn again. XFA fields and design mode are left out.
void CSG_EventHandler::OnStatusChanged(CSG_SignatureF* pField) {
  if (!pField || pField->IsXFA()) return;
  CSG_AnnotHandler* handler = m_pModule->GetAnnotHandler();
  if (handler && handler->IsDesignMode("Signature")) return;
  IPDE_PEPage* page = pField->GetPage();
  CPDF_Dictionary* dict = pField->GetDict();
  if (!page || !dict) return;
  CFX_FloatRect rect = dict->GetRect("Rect");
  // Rect may name any two opposite corners: [200 50 100 80] becomes left 100, bottom 50, right
  // 200, top 80.
  rect.Normalize();
  sigfield::InvalidatePageRect(page, nullptr, rect, 0);
}

void CSG_EventHandler::PagesChanged(IPDE_PEDocument* pDoc) {
  CSG_Signatures* list = ListOf(pDoc);
  if (!list) return;
  // A verification judged the file as it was: pages moved, turned, added
  // or taken away are a change it has not seen.
  list->InvalidateAll();
  m_pModule->GetPageBitmaps().ClearPageBitmaps();
}

// With drop false the signature fields on the pages are listed; with drop true they are detached,
// which has to happen while the old widgets can still be reached through the pages.
void CSG_EventHandler::ReAddPages(IPDE_PEDocument* pDoc, int nFirst, int nCount, bool drop) {
  CSG_Signatures* list = ListOf(pDoc);
  CPDF_Document* pdf = list ? pDoc->GetPDFDocument() : nullptr;
  // The loop cuts the range to the document's pages: nFirst -1 with nCount 3 visits pages 0 and 1,
  // as the end stays at -1 + 3 = 2.
  if (!pdf || nCount <= 0) return;
  // The pages' "Annots" arrays are read directly: a page that no view has
  // loaded yet has no annotation objects, its widgets still count.
  for (int page = std::max(0, nFirst); page < nFirst + nCount && page < pdf->GetPageCount(); ++page) {
    CPDF_Dictionary* pageDict = pdf->GetPage(page);
    const CPDF_Array* annots = pageDict ? pageDict->GetArray("Annots") : nullptr;
    // Counting down means that an entry removed on the way would not shift those still to visit. A
    // missing or empty array starts at 0 and makes no pass.
    for (DWORD i = annots ? annots->GetCount() : 0; i-- > 0;) {
      CPDF_Dictionary* widget = annots->GetDict(i);
      if (!widget || widget->GetString("Subtype") != "Widget") continue;
      if (!drop) {
        list->FindSignatureOfDict(widget);  // adds the field of a signature widget
      } else if (CSG_SignatureF* field = list->FindPlaced(widget)) {
        list->DetachField(field);  // deleted here
      }
    }
  }
}

void CSG_EventHandler::OnDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) {
  // Fields are added before the reset, so PagesChanged works on a list that already knows the
  // inserted widgets.
  ReAddPages(pDoc, nInsertAt, nCount);
  PagesChanged(pDoc);
}

void CSG_EventHandler::OnWillDeletePages(IPDE_PEDocument* pDoc, int, int) { ClearFocus(pDoc); }
void CSG_EventHandler::OnDidDeletePages(IPDE_PEDocument* pDoc, int, int) { PagesChanged(pDoc); }

void CSG_EventHandler::OnWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList*) {
  if (!ListOf(pDoc)) return;
  ClearFocus(pDoc);
  // Detaching must come before the change, as the old widgets are no longer on the pages
  // afterwards. A document of kind 1 keeps its fields listed.
  if (pDoc->GetDocumentKind() != 1) ReAddPages(pDoc, nTarget, nCount, true);
}

void CSG_EventHandler::OnDidReplacePages(IPDE_PEDocument* pDoc, int, int, const PageList*) { PagesChanged(pDoc); }
void CSG_EventHandler::OnWillSwapPages(IPDE_PEDocument* pDoc, int, int) { ClearFocus(pDoc); }
void CSG_EventHandler::OnDidSwapPages(IPDE_PEDocument* pDoc, int, int) { PagesChanged(pDoc); }
void CSG_EventHandler::OnWillRotatePage(IPDE_PEDocument* pDoc, int, int) { ClearFocus(pDoc); }

void CSG_EventHandler::OnDidRotatePage(IPDE_PEDocument* pDoc, int nPage, int) {
  ReAddPages(pDoc, nPage, 1);
  PagesChanged(pDoc);
}

void CSG_EventHandler::OnWillChangePageBox(IPDE_PEDocument* pDoc, int, const CFX_FloatRect*, const CFX_FloatRect*) {
  ClearFocus(pDoc);
}

void CSG_EventHandler::OnDidChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect*,
                                          const CFX_FloatRect*) {
  ReAddPages(pDoc, nPage, 1);
  PagesChanged(pDoc);
}

void CSG_EventHandler::OnWillModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) {
  // OnDidModifyPages adds back the fields whose widgets are still on these pages.
  ReAddPages(pDoc, nFirst, nCount, true);
}

void CSG_EventHandler::OnDidModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) {
  ClearFocus(pDoc);
  ReAddPages(pDoc, nFirst, nCount);
  PagesChanged(pDoc);
}

void CSG_EventHandler::OnDidMovePages(IPDE_PEDocument* pDoc, int, const PageList*) { PagesChanged(pDoc); }

void CSG_EventHandler::SettleDocument(IPDE_PEDocument* pDoc) { m_pModule->SettleDocument(pDoc); }

int CSG_EventHandler::IsSettlePending(IPDE_PEDocument* pDoc) { return m_pModule->IsSettlePending(pDoc) ? 1 : 0; }

// Settling is held back during this question, so a pending document can report more than it will
// keep: once read, a signature of level 3 clears 0x408.
DWORD CSG_EventHandler::PeekPermissions(IPDE_PEDocument* pDoc) { return m_pModule->PeekPermissions(pDoc); }

void CSG_EventHandler::OnDocViewFirstRender(IPDE_DocView* pDocView) {
  // Does nothing for a document already settled, as its pending entry is gone.
  if (pDocView) m_pModule->SettleDocument(pDocView->GetDocument());
}

int CSG_EventHandler::IsAppendOnlySigned(CPDF_Document* pDoc) {
  CPDF_Dictionary* root = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  // SigFlags 3 is 1 (signatures exist) plus 2 (append only). It answers at once, before the
  // costlier check of a signature.
  if (form && form->KeyExist("SigFlags") && form->GetInteger("SigFlags") == 3) return 1;
  // Otherwise a usage-rights signature that verifies.
  CPDF_Dictionary* perms = root ? root->GetDict("Perms") : nullptr;
  CPDF_Dictionary* rights = perms ? perms->GetDict("UR3") : nullptr;
  CPDF_Parser* parser = pDoc ? pDoc->GetParser() : nullptr;
  return rights && parser ? CheckPermsSignature(*parser, *rights, m_pModule->GetHandlersMgr()) : 0;
}
