/*
 * Undoes and redoes edits to the action chains of a document. Adding, deleting and moving relink
 * action dictionaries through the actions functions, using the owner, key and neighbours each item
 * recorded, so an item expects the chain to be in the state its edit left. The items that change a
 * value hand the writers the existing action with the value to put in it. Fields are kept as
 * dictionaries and looked up at each write, while go-to targets are kept as private copies in
 * GoToDestSnapshot. Completed writes end by marking the document modified and refreshing a visible
 * property box.
 */
#include "annot/actions/CPDE_AnnotUndoItemAct.h"

#include <algorithm>

#include "annot/actions/action_chain.h"
#include "annot/actions/action_writers.h"
#include "annot/framework/annot_utilities.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "api/IPropertyBox.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

CFX_WideString Text(IPDE_PEDocument* pDoc, UINT nId) { return annot::LoadText(pDoc ? pDoc->GetApp() : nullptr, nId); }

// The box may be null, but pDoc must be valid.
void FinishEdit(IPDE_PEDocument* pDoc, IPropertyBox* pBox) {
  pDoc->SetModified();
  // A shown box reloads its pages; a hidden one stays hidden.
  if (pBox && pBox->IsVisible())
    pBox->SelectSource(pBox->GetCurrentKind());
}

}  // namespace

void CPDE_AnnotUndoItemAct::Finish() { FinishEdit(m_pDoc, m_pBox); }

CFX_WideString CPDE_AnnotUndoItemAct::GetDescription() { return Text(m_pDoc, 6359); }

CFX_WideString CPDE_AnnotUndoItemAct_Add::GetDescription() { return Text(m_pDoc, 6354); }

CFX_WideString CPDE_AnnotUndoItemAct_Delete::GetDescription() { return Text(m_pDoc, 6367); }

// m_bUp only picks the label; Undo and Redo swap the same recorded pair for either direction.
CFX_WideString CPDE_AnnotUndoItemAct_UpDown::GetDescription() { return Text(m_pDoc, m_bUp ? 6355 : 6356); }

void CPDE_AnnotUndoItemAct_Add::Undo() {
  actions::UnlinkAction(m_pDoc->GetPDFDocument(), m_pOwner, m_pAfter, m_pAction, true);
  Finish();
}

void CPDE_AnnotUndoItemAct_Add::Redo() {
  // A null m_pAfter means the action was not placed behind another one, so it goes back through
  // the owner's trigger m_Key.
  if (m_pAfter)
    actions::InsertActionAfter(m_pDoc->GetPDFDocument(), m_pAfter, m_pAction);
  else
    actions::AddActionToTrigger(m_pDoc->GetPDFDocument(), m_pOwner, m_Key, m_pAction, true);
  Finish();
}

// Compares identity, so only the first action under A matches; a follower in its Next chain gives
// false. The answer holds only while the action is still linked.
bool CPDE_AnnotUndoItemAct_Delete::IsUnderA(CPDF_Dictionary* pOwner, CPDF_Dictionary* pAction) {
  return pOwner && pAction && pOwner->GetDict("A") == pAction;
}

void CPDE_AnnotUndoItemAct_Delete::Undo() {
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  // The place to restore depends on what was removed: a follower goes back behind its parent, a
  // whole trigger gets its entry back, and a first action removed alone rejoins a trigger that may
  // still hold other actions.
  if (m_pParent) {
    actions::InsertActionAfter(pPDFDoc, m_pParent, m_pAction);
  } else if (m_bWholeTrigger) {
    // The trigger's first action comes back with the followers it kept,
    // in the entry it was taken from.
    if (m_pAction->GetObjNum() == 0)
      pPDFDoc->AddIndirectObject(m_pAction);
    CPDF_Dictionary* pHolder = m_pOwner;
    if (!m_bUnderA) {
      // The owner may have no AA dictionary at this point, so one is created to hold the trigger.
      pHolder = m_pOwner->GetDict("AA");
      if (!pHolder) {
        pHolder = new CPDF_Dictionary;
        pPDFDoc->AddIndirectObject(pHolder);
        m_pOwner->SetAtReference("AA", pPDFDoc, pHolder->GetObjNum());
      }
    }
    // The entry stores a reference, which is why a direct action had to get an object number
    // above. With m_bUnderA false and m_Key "D", the reference lands in AA under D; with m_bUnderA
    // true it lands in A and m_Key is not used.
    pHolder->SetAtReference(m_bUnderA ? "A" : m_Key.c_str(), pPDFDoc, m_pAction->GetObjNum());
  } else {
    actions::AddActionToTrigger(pPDFDoc, m_pOwner, m_Key, m_pAction, false);
  }
  Finish();
}

void CPDE_AnnotUndoItemAct_Delete::Redo() {
  // For a whole trigger the last argument is false, and the action keeps its followers for Undo to
  // bring back.
  actions::UnlinkAction(m_pDoc->GetPDFDocument(), m_pOwner, m_pParent, m_pAction, !m_bWholeTrigger);
  Finish();
}

void CPDE_AnnotUndoItemAct_UpDown::Undo() {
  // Redo turns parent, A, B into parent, B, A. B is then the earlier of the two, so it is named
  // first here; the parent precedes the pair in both states.
  actions::SwapActionWithNext(m_pDoc->GetPDFDocument(), m_pOwner, m_pParent, m_pB, m_pA);
  FinishEdit(m_pDoc, m_pBox);
}

void CPDE_AnnotUndoItemAct_UpDown::Redo() {
  actions::SwapActionWithNext(m_pDoc->GetPDFDocument(), m_pOwner, m_pParent, m_pA, m_pB);
  FinishEdit(m_pDoc, m_pBox);
}

void CPDE_AnnotUndoItemAct_URL::Write(const CFX_WideString& value) {
  actions::WriteUriAction(m_pDoc, m_pOwner, value, m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_JS::Write(const CFX_WideString& value) {
  actions::WriteJavaScriptAction(m_pDoc, m_pOwner, value, m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_LaunchApp::Write(const CFX_WideString& value) {
  actions::WriteLaunchAction(m_pDoc, m_pOwner, value, m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_ImportForm::Write(const CFX_WideString& value) {
  actions::WriteImportDataAction(m_pDoc, m_pOwner, value, m_Key, m_pAction, nullptr);
  Finish();
}

namespace {

// Gives null when the document has no form, the dictionary is null, or the form does not know it.
CPDF_FormField* FindField(IPDE_PEDocument* pDoc, CPDF_Dictionary* pFieldDict) {
  CReader_InterForm* pForm = pDoc->GetFormHandler();
  CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
  return pInterForm && pFieldDict ? pInterForm->GetFieldByDict(pFieldDict) : nullptr;
}

// Keeps the order but drops dictionaries without a field, so three entries with one unknown give
// two fields.
std::vector<CPDF_FormField*> FindFields(IPDE_PEDocument* pDoc, const std::vector<CPDF_Dictionary*>& dicts) {
  std::vector<CPDF_FormField*> fields;
  for (CPDF_Dictionary* pDict : dicts) {
    if (CPDF_FormField* pField = FindField(pDoc, pDict))
      fields.push_back(pField);
  }
  return fields;
}

}  // namespace

void CPDE_AnnotUndoItemAct_Hide::Write(int bShow, CPDF_Dictionary* pFieldDict) {
  CPDF_FormField* pField = FindField(m_pDoc, pFieldDict);
  // Without the field the action stays as it is and the document is not marked modified.
  if (!pField)
    return;
  actions::WriteHideAction(m_pDoc, m_pOwner, bShow, pField, m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_SubmitForm::Write(const SubmitSnapshot& values) {
  actions::SubmitValues submit;
  submit.nFormat = values.nFormat;
  submit.nAddressKind = values.nAddressKind;
  submit.address = values.address;
  submit.bAllFields = values.bAllFields;
  submit.fields = FindFields(m_pDoc, values.fields);
  submit.bAnonymous = values.bAnonymous;
  submit.user = values.user;
  submit.password = values.password;
  actions::WriteSubmitFormAction(m_pDoc, m_pOwner, submit, m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_ResetForm::Write(int bAll, const std::vector<CPDF_Dictionary*>& fields) {
  actions::WriteResetFormAction(m_pDoc, m_pOwner, bAll, FindFields(m_pDoc, fields), m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_Named::Undo() {
  actions::WriteNamedAction(m_pDoc, m_pOwner, m_Old, m_Key, m_pAction, nullptr);
  Finish();
}

void CPDE_AnnotUndoItemAct_Named::Redo() {
  actions::WriteNamedAction(m_pDoc, m_pOwner, m_New, m_Key, m_pAction, nullptr);
  Finish();
}

// Relies on both pointers starting out null, because the assignment releases whatever they hold.
GoToDestSnapshot::GoToDestSnapshot(const GoToDestSnapshot& other) { *this = other; }

// Each snapshot owns its clones, so copies can be destroyed in any order.
GoToDestSnapshot& GoToDestSnapshot::operator=(const GoToDestSnapshot& other) {
  // Without this test, self-assignment would release the dictionaries and then clone the released
  // ones.
  if (this == &other)
    return *this;
  filePath = other.filePath;
  nPage = other.nPage;
  fit = other.fit;
  std::copy(other.numbers, other.numbers + 4, numbers);
  auto copy = [](CPDF_Dictionary*& pMine, CPDF_Dictionary* pTheirs) {
    if (pMine)
      pMine->Release();
    pMine = pTheirs ? pTheirs->Clone(FALSE)->AsDictionary() : nullptr;
  };
  copy(pEmbeddedTarget, other.pEmbeddedTarget);
  copy(pEmbeddedFile, other.pEmbeddedFile);
  return *this;
}

GoToDestSnapshot::~GoToDestSnapshot() {
  if (pEmbeddedTarget)
    pEmbeddedTarget->Release();
  if (pEmbeddedFile)
    pEmbeddedFile->Release();
}

// Parts the action does not supply keep the value the snapshot already had.
void FillDestSnapshot(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction, GoToDestSnapshot& snapshot) {
  if (pAction && CPDF_Action(pAction).GetType() == CPDF_Action::GoToE) {
    if (CPDF_Dictionary* pTarget = pAction->GetDict("T")) {
      if (snapshot.pEmbeddedTarget)
        snapshot.pEmbeddedTarget->Release();
      snapshot.pEmbeddedTarget = pTarget->Clone(FALSE)->AsDictionary();
    }
    if (CPDF_Dictionary* pFile = pAction->GetDict("F")) {
      if (snapshot.pEmbeddedFile)
        snapshot.pEmbeddedFile->Release();
      snapshot.pEmbeddedFile = pFile->Clone(FALSE)->AsDictionary();
    }
  }
  // A destination that is not an array, such as a named one, ends here, with any embedded target
  // and file already taken.
  CPDF_Array* pDest = pAction ? pAction->GetArray("D") : nullptr;
  if (!pDest || pDest->GetCount() == 0)
    return;
  CPDF_Object* pFirst = pDest->GetElementValue(0);
  // The first element is either a page number or a page object. [4 /XYZ 0 792 0] gives page 4
  // directly, then fit XYZ and numbers 0, 792, 0; a page object is looked up in this document.
  snapshot.nPage = pFirst && pFirst->IsNumber() ? pFirst->GetInteger()
                                                : CPDF_Dest(pDest).GetPageIndex(pDoc->GetPDFDocument());
  if (CPDF_Action(pAction).GetType() == CPDF_Action::GoToR) {
    // Kept as a full path: written back, it is made relative again.
    snapshot.filePath = CPDF_Action(pAction).GetFilePath();
    if (!snapshot.filePath.IsEmpty() && snapshot.filePath[0] != u'/') {
      CFX_WideString own;
      // With the document at /docs/a.pdf, a relative b.pdf becomes /docs/b.pdf.
      pDoc->GetFilePath(own, 1, 0);
      snapshot.filePath = own.Left(own.ReverseFind(u'/') + 1) + snapshot.filePath;
    }
  }
  if (pDest->GetCount() >= 2)
    snapshot.fit = pDest->GetString(1);
  // Elements 2 to 5 fill numbers 0 to 3; the bound of 6 keeps a longer array from writing past the
  // four slots.
  for (DWORD i = 2; i < pDest->GetCount() && i < 6; ++i)
    snapshot.numbers[i - 2] = pDest->GetNumber(i);
}

void CPDE_AnnotUndoItemAct_Goto::Write(const GoToDestSnapshot& snapshot) {
  // Another file's pages are numbers; this document's are page objects, as
  // the edit wrote them (a page number there is not followed everywhere).
  const bool bRemote = !snapshot.filePath.IsEmpty() || snapshot.pEmbeddedTarget;
  CPDF_Array* pDest = actions::BuildPageDest(m_pDoc, snapshot.nPage, snapshot.fit, snapshot.numbers, 4, bRemote);
  if (!pDest)
    return;
  // Tested before bRemote, which is also true for an embedded target and would otherwise lead to a
  // GoToR action.
  if (snapshot.pEmbeddedTarget) {
    // An embedded go-to gets back its own target.
    m_pAction->SetAtName("S", "GoToE");
    if (snapshot.pEmbeddedFile)
      m_pAction->SetAt("F", snapshot.pEmbeddedFile->Clone(FALSE));
    else
      m_pAction->RemoveAt("F");
    // The dictionary takes over what it is given, so it gets clones; the snapshot stays intact for
    // the next undo or redo.
    m_pAction->SetAt("D", pDest->Clone(FALSE));
    m_pAction->SetAtBoolean("NewWindow", TRUE);
    m_pAction->SetAt("T", snapshot.pEmbeddedTarget->Clone(FALSE));
    m_pDoc->SetModified();
  } else if (bRemote)
    actions::WriteGoToRAction(m_pDoc, m_pOwner, snapshot.filePath, pDest, m_Key, m_pAction, nullptr);
  else
    actions::WriteGoToAction(m_pDoc, m_pOwner, pDest, m_Key, m_pAction, nullptr);
  // The array still belongs to this function, as the embedded branch stored only a clone.
  delete pDest;
  Finish();
}
