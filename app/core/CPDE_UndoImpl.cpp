/*
 * Records changes per document and steers undo and redo to one of the document's two stacks. A new
 * item goes into the open group if there is one, otherwise onto the stack the caller names, and
 * closing the outermost group pushes its contents as one step. Undo and redo try the edit stack
 * first while an edit undo is open, then the main stack. The temporary mode and the handler list
 * are shared by all documents, while stacks, group and edit state live in the document's record.
 */
#include "app/core/CPDE_UndoImpl.h"

#include <algorithm>

#include "api/CReader_MenuItem.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_UndoEventHandler.h"
#include "app/core/CPDE_DocUndo.h"
#include "app/core/CPDE_GroupUndoItem.h"

// Owns both stacks and the open group. pGroup is set exactly while nGroupDepth is above 0, and
// endEdit with its data counts only while bEditUndoOpen is set.
struct CPDE_UndoImpl::DocData {
  int bEditUndoOpen = 0;
  PDE_EndEditUndoProc endEdit = nullptr;
  intptr_t nCallbackData = 0;
  CPDE_DocUndo* pMain = nullptr;
  CPDE_DocUndo* pEdit = nullptr;
  // The document's open group.
  CPDE_GroupUndoItem* pGroup = nullptr;
  int nGroupDepth = 0;
  int bKeepAsGroup = 1;

  ~DocData() {
    delete pEdit;
    delete pMain;
    if (pGroup)
      pGroup->Release();
  }
};

namespace {

// The document holds the record as a void pointer. The cast back makes the delete run ~DocData,
// which frees the stacks and the group.
void FreeDocData(void* pData) { delete static_cast<CPDE_UndoImpl::DocData*>(pData); }

}  // namespace

CPDE_UndoImpl::~CPDE_UndoImpl() = default;

CPDE_UndoImpl::DocData* CPDE_UndoImpl::GetData(IPDE_PEDocument* pDoc) {
  return pDoc ? static_cast<DocData*>(pDoc->GetPrivateData(this)) : nullptr;
}

CPDE_UndoImpl::DocData* CPDE_UndoImpl::GetOrCreateData(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return nullptr;
  if (DocData* pData = GetData(pDoc))
    return pData;
  auto* pData = new DocData;
  pDoc->SetPrivateData(this, pData, &FreeDocData);
  // A document without a private-data store cannot keep a history.
  if (GetData(pDoc) != pData) {
    delete pData;
    return nullptr;
  }
  return pData;
}

CPDE_DocUndo* CPDE_UndoImpl::GetStack(IPDE_PEDocument* pDoc, int bEditStack) {
  DocData* pData = GetData(pDoc);
  if (!pData)
    return nullptr;
  return bEditStack ? pData->pEdit : pData->pMain;
}

CPDE_DocUndo* CPDE_UndoImpl::GetCurrentStack(IPDE_PEDocument* pDoc) {
  DocData* pData = GetData(pDoc);
  if (!pData)
    return nullptr;
  return pData->bEditUndoOpen ? pData->pEdit : pData->pMain;
}

// Takes ownership of pStack in every case: without a record to hold it, the stack is deleted here.
void CPDE_UndoImpl::SetStack(IPDE_PEDocument* pDoc, CPDE_DocUndo* pStack, int bEditStack) {
  DocData* pData = GetOrCreateData(pDoc);
  if (!pData) {
    delete pStack;
    return;
  }
  CPDE_DocUndo*& slot = bEditStack ? pData->pEdit : pData->pMain;
  // Storing the stack that is already in the slot must not delete it.
  if (slot != pStack)
    delete slot;
  slot = pStack;
}

CPDE_DocUndo* CPDE_UndoImpl::GetOrCreateStack(IPDE_PEDocument* pDoc, int bEditStack) {
  if (CPDE_DocUndo* pStack = GetStack(pDoc, bEditStack))
    return pStack;
  auto* pStack = new CPDE_DocUndo(CPDE_DocUndo::kCapacity);
  // A stack born during temporary mode is marked as well, so that EndTempMode recognises it when
  // it is the current one.
  if (m_bTempMode)
    pStack->SetTemporary(1);
  SetStack(pDoc, pStack, bEditStack);
  // Read back instead of returning pStack, because SetStack deletes the new stack when the
  // document can hold no record. The caller then gets null, not a dangling pointer.
  return GetStack(pDoc, bEditStack);
}

void CPDE_UndoImpl::UpdateMenuTexts(IPDE_PEDocument* pDoc) {
  if (m_pUndoMenuItem)
    m_pUndoMenuItem->SetTitle(GetDocUndoText(pDoc));
  if (m_pRedoMenuItem)
    m_pRedoMenuItem->SetTitle(GetDocRedoText(pDoc));
}

// The caller hands over pItem: it ends in the group or on a stack, or is released when there is no
// stack. An open group takes the item whatever bEditStack says, and the menu titles wait until
// EndGroup.
void CPDE_UndoImpl::AddItem(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem, int bEditStack) {
  if (!pItem)
    return;
  DocData* pData = GetData(pDoc);
  if (pData && pData->pGroup) {
    pData->pGroup->AddChild(pItem);
    return;
  }
  CPDE_DocUndo* pStack = GetOrCreateStack(pDoc, bEditStack);
  if (!pStack) {
    pItem->Release();
    return;
  }
  pStack->Push(pItem);
  UpdateMenuTexts(pDoc);
}

void CPDE_UndoImpl::AddUndoEventHandler(IPDE_UndoEventHandler* pHandler) {
  if (pHandler)
    m_Handlers.push_back(pHandler);
}

void CPDE_UndoImpl::RemoveUndoEventHandler(IPDE_UndoEventHandler* pHandler) {
  // Removes every registration of the handler. One that was added twice is called twice per step
  // until then.
  m_Handlers.erase(std::remove(m_Handlers.begin(), m_Handlers.end(), pHandler), m_Handlers.end());
}

CPDE_GroupUndoItem* CPDE_UndoImpl::BeginGroup(IPDE_PEDocument* pDoc,
                                              const CFX_WideString& description,
                                              int bKeepAsGroup) {
  DocData* pData = GetOrCreateData(pDoc);
  if (!pData)
    return nullptr;
  // Only the outermost call creates a group; a nested one gets the same group back, and its
  // description and bKeepAsGroup are ignored. Two openings and two closings take the depth through
  // 1, 2, 1, 0, and the push happens at 0. The record keeps ownership of the returned group.
  if (pData->nGroupDepth == 0) {
    if (pData->pGroup)
      pData->pGroup->Release();
    pData->pGroup = new CPDE_GroupUndoItem(description);
    pData->bKeepAsGroup = bKeepAsGroup;
  }
  ++pData->nGroupDepth;
  return pData->pGroup;
}

void CPDE_UndoImpl::EndGroup(IPDE_PEDocument* pDoc, int bEditStack) {
  DocData* pData = GetData(pDoc);
  // A closing without an opening is ignored.
  if (!pData || pData->nGroupDepth <= 0)
    return;
  if (--pData->nGroupDepth > 0)
    return;
  CPDE_GroupUndoItem* pGroup = pData->pGroup;
  // Taken out of the record first, since from here the group is either released or handed to a
  // stack. The record must not release it again, and later items must not land in it.
  pData->pGroup = nullptr;
  if (!pGroup)
    return;
  // An empty group leaves no step in the history.
  if (pGroup->CountChildren() == 0) {
    pGroup->Release();
    return;
  }
  CPDE_DocUndo* pStack = GetOrCreateStack(pDoc, bEditStack);
  if (!pStack) {
    pGroup->Release();
    return;
  }
  // A lone child goes onto the stack without its wrapper unless the group was opened with
  // bKeepAsGroup. The child is fetched before it is detached, and detached before the group is
  // released, so that it outlives the group.
  if (pGroup->CountChildren() == 1 && !pData->bKeepAsGroup) {
    IPDE_UndoItem* pChild = pGroup->GetChild(0);
    pGroup->DetachChildren();
    pGroup->Release();
    pStack->Push(pChild);
  } else {
    pStack->Push(pGroup);
  }
  UpdateMenuTexts(pDoc);
}

int CPDE_UndoImpl::IsInEditUndo(IPDE_PEDocument* pDoc) {
  DocData* pData = GetData(pDoc);
  return pData ? pData->bEditUndoOpen : 0;
}

// Opening an edit undo that is already open keeps the first callback and its data. Reopening a
// closed one empties the edit stack, so steps recorded there in between do not show up in the new
// edit.
void CPDE_UndoImpl::BeginEditUndo(IPDE_PEDocument* pDoc, PDE_EndEditUndoProc proc, intptr_t nData) {
  DocData* pData = GetData(pDoc);
  if (!pData) {
    pData = GetOrCreateData(pDoc);
    if (!pData)
      return;
    pData->bEditUndoOpen = 1;
    pData->endEdit = proc;
    pData->nCallbackData = nData;
  } else if (!pData->bEditUndoOpen) {
    pData->bEditUndoOpen = 1;
    pData->endEdit = proc;
    pData->nCallbackData = nData;
    if (pData->pEdit)
      pData->pEdit->Clear();
  }
  UpdateMenuTexts(pDoc);
}

// Drops the edit steps and leaves the main stack alone. The stored callback is not called here;
// Move uses it only while the edit undo is open.
void CPDE_UndoImpl::EndEditUndo(IPDE_PEDocument* pDoc) {
  DocData* pData = GetData(pDoc);
  if (!pData)
    return;
  pData->bEditUndoOpen = 0;
  if (pData->pEdit)
    pData->pEdit->Clear();
  UpdateMenuTexts(pDoc);
}

int CPDE_UndoImpl::IsBusy(IPDE_PEDocument* pDoc) {
  CPDE_DocUndo* pStack = GetCurrentStack(pDoc);
  return pStack ? pStack->IsBusy() : 0;
}

// Clears the current stack only, so the main history survives a call made during an edit undo.
void CPDE_UndoImpl::ClearUndo(IPDE_PEDocument* pDoc) {
  CPDE_DocUndo* pStack = GetCurrentStack(pDoc);
  if (!pStack)
    return;
  pStack->Clear();
  UpdateMenuTexts(pDoc);
}

// Falls through to the main stack when the edit stack has nothing to undo. With an open edit undo,
// an empty edit stack and two steps on the main stack the answer is 1, which matches the stack
// Move would choose.
int CPDE_UndoImpl::CanUndo(IPDE_PEDocument* pDoc) {
  DocData* pData = GetData(pDoc);
  if (!m_bEnabled || !pData)
    return 0;
  if (pData->bEditUndoOpen && pData->pEdit && pData->pEdit->CanUndo())
    return 1;
  return pData->pMain && pData->pMain->CanUndo() ? 1 : 0;
}

int CPDE_UndoImpl::CanRedo(IPDE_PEDocument* pDoc) {
  DocData* pData = GetData(pDoc);
  if (!m_bEnabled || !pData)
    return 0;
  if (pData->bEditUndoOpen && pData->pEdit && pData->pEdit->CanRedo())
    return 1;
  return pData->pMain && pData->pMain->CanRedo() ? 1 : 0;
}

// The common course of Undo and Redo: choose the stack, notify the handlers, make the step, notify
// again, refresh the titles. The member pointer says whether CanUndo or CanRedo decides the
// choice.
template <typename Before, typename Step, typename After>
void CPDE_UndoImpl::Move(IPDE_PEDocument* pDoc, int (CPDE_DocUndo::*can)() const, Before before,
                         Step step, After after) {
  DocData* pData = GetData(pDoc);
  if (!pData)
    return;
  CPDE_DocUndo* pTarget = nullptr;
  if (pData->bEditUndoOpen && pData->pEdit && (pData->pEdit->*can)()) {
    pTarget = pData->pEdit;
  } else {
    // With nothing to move, the call ends before the callback or a handler has run.
    if (!pData->pMain || !(pData->pMain->*can)())
      return;
    // A step on the main stack during an edit undo calls the editor's callback first. A step on
    // the edit stack does not, so editing goes on.
    if (pData->bEditUndoOpen && pData->endEdit)
      pData->endEdit(pData->nCallbackData);
    pTarget = pData->pMain;
  }
  // The handlers and the callback may close the document's edit undo; the
  // target stays the stack chosen above (both live as long as the record).
  for (IPDE_UndoEventHandler* pHandler : std::vector<IPDE_UndoEventHandler*>(m_Handlers))
    before(pHandler);
  step(pTarget);
  // Both loops run over a copy, because a handler may add or remove handlers while it is called,
  // which would invalidate the iterators of m_Handlers. The second copy is made after the step and
  // so includes such changes.
  for (IPDE_UndoEventHandler* pHandler : std::vector<IPDE_UndoEventHandler*>(m_Handlers))
    after(pHandler);
  UpdateMenuTexts(pDoc);
}

void CPDE_UndoImpl::Undo(IPDE_PEDocument* pDoc) {
  Move(
      pDoc, &CPDE_DocUndo::CanUndo, [pDoc](IPDE_UndoEventHandler* p) { p->OnBeforeUndo(pDoc); },
      [](CPDE_DocUndo* pStack) { pStack->Undo(); },
      [pDoc](IPDE_UndoEventHandler* p) { p->OnAfterUndo(pDoc); });
}

void CPDE_UndoImpl::Redo(IPDE_PEDocument* pDoc) {
  Move(
      pDoc, &CPDE_DocUndo::CanRedo, [pDoc](IPDE_UndoEventHandler* p) { p->OnBeforeRedo(pDoc); },
      [](CPDE_DocUndo* pStack) { pStack->Redo(); },
      [pDoc](IPDE_UndoEventHandler* p) { p->OnAfterRedo(pDoc); });
}

CFX_WideString CPDE_UndoImpl::GetUndoText() {
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", 19745);
  return text;
}

CFX_WideString CPDE_UndoImpl::GetRedoText() {
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", 19746);
  return text;
}

void CPDE_UndoImpl::RemoveItem(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) {
  if (CPDE_DocUndo* pStack = GetStack(pDoc, 0))
    pStack->RemoveItem(pItem);
}

// The first call with 1 only marks the current stack. A later call, with 1 or 0, finds both the
// mode and the mark set and clears the stack before marking it anew.
void CPDE_UndoImpl::SetTempMode(IPDE_PEDocument* pDoc, int bTemp) {
  if (CPDE_DocUndo* pStack = GetCurrentStack(pDoc)) {
    if (m_bTempMode && pStack->IsTemporary())
      pStack->Clear();
    pStack->SetTemporary(bTemp);
  }
  // Set even without a stack: GetOrCreateStack passes the mode on to stacks made later.
  m_bTempMode = bTemp;
}

void CPDE_UndoImpl::EndTempMode(IPDE_PEDocument* pDoc) {
  if (m_bTempMode) {
    CPDE_DocUndo* pStack = GetCurrentStack(pDoc);
    if (pStack && pStack->IsTemporary()) {
      pStack->Clear();
      pStack->SetTemporary(0);
    }
  }
  m_bTempMode = 0;
}
