/*
 * Lists, describes, moves, deletes, adds and edits the actions of annotations, bookmarks and
 * pages, and records an undo item for each owner it changes. The owner kind (0 annotation, 1
 * bookmark, 2 page) picks the property source, from which the document is looked up afresh on each
 * call. A dialog edits new values that start as the old ones, then a writer puts them into each
 * owner and an undo item is built from the action written. Go-to actions take two steps: a request
 * is stored under a number, and the page view's answer comes back with that number later. For
 * annotations, changes to several owners are grouped so that they form one undo step.
 */
#include "annot/actions/CPDE_PageActHandler.h"

#include <algorithm>
#include <set>
#include <utility>

#include "annot/actions/CPDE_AnnotUndoItemAct.h"
#include "annot/actions/action_chain.h"
#include "annot/actions/action_writers.h"
#include "annot/actions/form_action_values.h"
#include "annot/framework/annot_utilities.h"
#include "engine/doc/CPDF_FormField.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IPropertyBox.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

// Splits at line feeds, dropping empty pieces.
std::vector<CFX_WideString> SplitLines(const CFX_WideString& text) {
  // The loop runs one step past the last character so that the final piece is stored too, and the
  // length test comes first so that text[i] is not read there. "a\n\nb" gives "a" and "b"; an
  // empty text gives no lines.
  std::vector<CFX_WideString> lines;
  FX_STRSIZE start = 0;
  for (FX_STRSIZE i = 0; i <= text.GetLength(); ++i) {
    if (i == text.GetLength() || text[i] == u'\n') {
      if (i > start)
        lines.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

// A text of the program's string table.
CFX_WideString Text(IPDE_PEDocument* pDoc, UINT nId) { return annot::LoadText(pDoc ? pDoc->GetApp() : nullptr, nId); }

CFX_WideString ZoomText(IPDE_PEDocument* pDoc, int nZoom) {
  switch (nZoom) {
    case PDFZOOM_FITPAGE: return Text(pDoc, 6360);      // "Fit Page"
    case PDFZOOM_FITHORZ: return Text(pDoc, 6361);      // "Fit Page Width"
    case PDFZOOM_FITVERT: return Text(pDoc, 6362);      // "Fit Page Height"
    case PDFZOOM_FITBHORZ: return Text(pDoc, 6363);     // "Fit Visible"
    default: return Text(pDoc, 6369);                   // "Custom"
  }
}

// The page lines of a destination: string 6368 for this document, 6365
// with the document's name for another.
CFX_WideString PageLines(IPDE_PEDocument* pDoc, const CFX_WideString* pDocument, CPDF_Object* pDest,
                         CPDF_Document* pPDFDoc) {
  const CPDF_Dest dest(pDest);
  // Page indexes count from 0 and the text shows them plus 1, so a missing destination reads as
  // page 1. The translated strings serve as the format: 6365 must take a text, a number and a text
  // in that order, 6368 a number and a text.
  const int nPage = pDest ? dest.GetPageIndex(pPDFDoc) : 0;
  const CFX_WideString zoom = ZoomText(pDoc, pDest ? dest.GetZoomMode() : 0);
  CFX_WideString text;
  if (pDocument)
    text.Format(Text(pDoc, 6365).c_str(), pDocument->c_str(), nPage + 1, zoom.c_str());
  else
    text.Format(Text(pDoc, 6368).c_str(), nPage + 1, zoom.c_str());
  return text;
}

// The text value a dialog edits for the text-like kinds.
CFX_WideString TextValue(int nKind, CPDF_Dictionary* pAction, CPDF_Document* pPDFDoc) {
  // No action means one is being added, so the dialog starts from an empty text.
  if (!pAction)
    return CFX_WideString();
  const CPDF_Action action(pAction);
  switch (nKind) {
    case 2:
    case 8: return action.GetFilePath();
    case 3: {
      const CFX_ByteString uri = action.GetURI(pPDFDoc);
      // A URI is stored as bytes; it is read as UTF-8 to get the wide text that the dialog edits
      // and the undo item keeps.
      return CFX_WideString::FromUTF8(uri.AsStringView());
    }
    case 9: return action.GetJavaScript();
    default: return CFX_WideString();
  }
}

}  // namespace

std::vector<CFX_WideString> CPDE_PageActHandler::DestinationLines(IPDE_PEDocument* pDoc, CPDF_Object* pDest) {
  // A null document is allowed: both the string lookup and the page lookup are then given null.
  return SplitLines(PageLines(pDoc, nullptr, pDest, pDoc ? pDoc->GetPDFDocument() : nullptr));
}

CPDE_PageActHandler::~CPDE_PageActHandler() {
  // Requests still in the map had no answer yet and belong to the handler; answered ones were
  // taken out and deleted by OnSetDestination.
  for (auto& entry : m_Requests)
    delete entry.second;
}

IRP_PropertySource* CPDE_PageActHandler::Source() { return m_pBox ? m_pBox->GetSource(m_nOwnerKind) : nullptr; }

// Null without a Properties box or a source for the owner kind, so the public operations test the
// result before they use it.
IPDE_PEDocument* CPDE_PageActHandler::Document() {
  IRP_PropertySource* pSource = Source();
  return pSource ? pSource->GetDocument() : nullptr;
}

// The key depends on PageForm() as well as on the trigger number, so one trigger number need not
// give one fixed key. Code that needs a key should get it here.
CFX_ByteString CPDE_PageActHandler::KeyOf(int nTrigger) const { return actions::MapTriggerToKey(nTrigger, PageForm()); }

HWND CPDE_PageActHandler::DialogParent() { return m_pBox ? m_pBox->GetWnd() : nullptr; }

std::vector<CFX_WideString> CPDE_PageActHandler::BuildActionDescription(IPDE_PEDocument* pDoc,
                                                                        CPDF_Dictionary* pAction) {
  // Each case builds one text that may hold line feeds, and the split at the end turns it into
  // lines. An action type without a case, or a Hide action without a usable name, gives an empty
  // list.
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  const CPDF_Action action(pAction);
  CFX_WideString text;
  switch (action.GetType()) {
    case CPDF_Action::GoTo:
      text = PageLines(pDoc, nullptr, pAction->GetElementValue("D"), pPDFDoc);
      break;
    case CPDF_Action::GoToR: {
      CPDF_Object* pD = pAction->GetElementValue("D");
      const CFX_WideString file = action.GetFilePath();
      // A destination that is a non-empty string or name, not an array, is a named destination of
      // the other file, so it is shown by its name. Anything else goes through the page lines with
      // the file's path.
      if (pD && !pD->AsArray() && !pD->GetString().IsEmpty())
        text.Format(Text(pDoc, 6364).c_str(), file.c_str(), pD->GetUnicodeText().c_str());
      else
        text = PageLines(pDoc, &file, pD, pPDFDoc);
      break;
    }
    case CPDF_Action::GoToE: {
      const CFX_WideString attachment = Text(pDoc, 6366);  // "PDF Attachment"
      text = PageLines(pDoc, &attachment, pAction->GetElementValue("D"), pPDFDoc);
      break;
    }
    case CPDF_Action::Launch:
    case CPDF_Action::ImportData:
      text.Format(Text(pDoc, 5500).c_str(), action.GetFilePath().c_str());
      break;
    case CPDF_Action::URI:
      text.Format(Text(pDoc, 5502).c_str(), TextValue(3, pAction, pPDFDoc).c_str());
      break;
    case CPDF_Action::Named:
      text.Format(Text(pDoc, 6374).c_str(),
                  CFX_WideString::FromUTF8(action.GetNamedAction().AsStringView()).c_str());
      break;
    case CPDF_Action::Hide: {
      // Only an action naming exactly one field: a name stands for itself, a
      // field dictionary for the full name of the form's field.
      CPDF_Object* pT = pAction->GetElementValue("T");
      if (CPDF_Array* pArray = pT ? pT->AsArray() : nullptr)
        pT = pArray->GetCount() == 1 ? pArray->GetElementValue(0) : nullptr;
      CFX_WideString name;
      if (pT && pT->AsDictionary()) {
        // The lookup takes the whole action, not the unwrapped value. If the form has no such
        // field, the name stays empty and no line is shown.
        if (CPDF_FormField* pField = actions::HideTarget(pDoc, pAction))
          name = pField->GetFullName();
      } else if (pT && !pT->AsArray()) {
        name = pT->GetUnicodeText();
      }
      // A missing "H" counts as TRUE, the PDF default, and picks 6372; only an explicit false
      // picks 6373.
      if (!name.IsEmpty())
        text.Format(Text(pDoc, pAction->GetBoolean("H", TRUE) ? 6372 : 6373).c_str(), name.c_str());
      break;
    }
    default:
      break;
  }
  return SplitLines(text);
}

void CPDE_PageActHandler::ListActions(CPDF_Dictionary* pOwner, std::vector<ActionListEntry*>& out) {
  // Appends to the list without clearing it. The new entries belong to the caller, and the
  // document is used untested, so callers check Document() first.
  IPDE_PEDocument* pDoc = Document();
  for (const actions::ListedAction& listed :
       actions::ListOwnerActions(pDoc->GetPDFDocument(), pOwner, m_nOwnerKind == 0)) {
    const int type = CPDF_Action(listed.pAction).GetType();
    const int kind = actions::MapActionTypeToKind(type);
    // A negative trigger or kind has no place in the list, so such an action is left out, although
    // it stays in the owner's chain.
    if (listed.trigger < 0 || kind < 0)
      continue;
    auto* pEntry = new ActionListEntry;
    pEntry->trigger = listed.trigger;
    pEntry->kind = kind;
    pEntry->description = BuildActionDescription(pDoc, listed.pAction);
    pEntry->pParentAction = listed.pParent;
    pEntry->pAction = listed.pAction;
    pEntry->actionType = type;
    out.push_back(pEntry);
  }
}

void CPDE_PageActHandler::LoadActions(std::vector<ActionListEntry*>& entries) {
  // Only the first owner's actions are listed. Without a document or an owner the list stays as it
  // was.
  if (!Document())
    return;
  std::vector<CPDF_Dictionary*> owners = Owners();
  if (!owners.empty())
    ListActions(owners.front(), entries);
}

// ---------------------------------------------------------------------------
// Undo plumbing

void CPDE_PageActHandler::BeginGroup(IPDE_PEDocument* pDoc, const CFX_WideString& title) {
  // Each call needs a matching EndGroup on the same document. Without an undo manager both do
  // nothing.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->BeginGroup(pDoc, title, 1);
}

void CPDE_PageActHandler::EndGroup(IPDE_PEDocument* pDoc) {
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->EndGroup(pDoc, 0);
}

void CPDE_PageActHandler::AddUndo(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) {
  // Takes over the item: the undo manager gets it, or it is released here when there is none. The
  // item must not be null, and callers must not use it afterwards.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
}

// ---------------------------------------------------------------------------
// Moving and deleting

void CPDE_PageActHandler::Move(ActionListEntry* pA, ActionListEntry* pB, int bUp) {
  IPDE_PEDocument* pDoc = Document();
  // Both entries need their own action. An entry that stands for different actions in several
  // owners has none and cannot be moved.
  if (!pDoc || !pA || !pB || !pA->pAction || !pB->pAction)
    return;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  const bool bGroup = m_nOwnerKind == 0;
  if (bGroup)
    BeginGroup(pDoc, Text(pDoc, bUp ? 6355 : 6356));  // "Move Up Action", "Move Down Action"
  // Owners sharing the same actions swap them once.
  std::set<std::pair<CPDF_Dictionary*, CPDF_Dictionary*>> swapped;
  for (CPDF_Dictionary* pOwner : Owners()) {
    AddUndo(pDoc, new CPDE_AnnotUndoItemAct_UpDown(pDoc, m_pBox, pOwner, pA->pParentAction, pA->pAction, pB->pAction,
                                                   bUp));
    if (swapped.insert({pA->pAction, pB->pAction}).second)
      actions::SwapActionWithNext(pPDFDoc, pOwner, pA->pParentAction, pA->pAction, pB->pAction);
  }
  if (bGroup)
    EndGroup(pDoc);
  pDoc->SetModified();
}

void CPDE_PageActHandler::DeleteAction(ActionListEntry* pEntry) {
  // Three cases are told apart for each owner: kind 0 removes everything under the trigger, an
  // entry with an action removes that one, and an entry without one removes each owner's own
  // actions of the same trigger and type.
  IPDE_PEDocument* pDoc = Document();
  if (!pDoc || !pEntry)
    return;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  const CFX_ByteString key = KeyOf(pEntry->trigger);
  const bool bGroup = m_nOwnerKind == 0;
  if (bGroup)
    BeginGroup(pDoc, Text(pDoc, 6367));  // "Delete Action"
  for (CPDF_Dictionary* pOwner : Owners()) {
    // Kept per owner, so an action made from one bookmark's destination is not carried over to the
    // next owner.
    CPDF_Dictionary* pAction = pEntry->pAction;
    // A bookmark's direct destination becomes an action, which goes.
    if (!pAction && m_nOwnerKind == 1 && pOwner->KeyExist("Dest"))
      pAction = actions::ConvertBookmarkDest(pPDFDoc, pOwner);
    if (pEntry->kind == 0) {
      CPDF_Dictionary* pAA = pOwner->GetDict("AA");
      if (CPDF_Dictionary* pFirst = pAA ? pAA->GetDict(key.c_str()) : nullptr) {
        // The undo item works out in its constructor whether the action hangs under "A", so it
        // must be made before the key is removed.
        AddUndo(pDoc, new CPDE_AnnotUndoItemAct_Delete(pDoc, m_pBox, pOwner, key, pFirst, nullptr, 1));
        pAA->RemoveAt(key.c_str());
        // Removing the last trigger would leave an empty "AA" dictionary behind, so that goes as
        // well.
        if (pAA->GetCount() == 0)
          pOwner->RemoveAt("AA");
      }
      // Trigger 0 can have a chain under "A" as well as under "AA". Each one found gets its own
      // undo item, so that undo can put both back in their places.
      if (pEntry->trigger == 0) {
        if (CPDF_Dictionary* pFirst = pOwner->GetDict("A")) {
          AddUndo(pDoc, new CPDE_AnnotUndoItemAct_Delete(pDoc, m_pBox, pOwner, "U", pFirst, nullptr, 1));
          pOwner->RemoveAt("A");
        }
      }
    } else if (pAction) {
      // Recorded before the unlinking, while the action is still in place for the constructor's
      // test of where it hangs.
      AddUndo(pDoc, new CPDE_AnnotUndoItemAct_Delete(pDoc, m_pBox, pOwner, key, pAction, pEntry->pParentAction, 0));
      actions::UnlinkAction(pPDFDoc, pOwner, pEntry->pParentAction, pAction, true);
    } else {
      // Different actions of one type in several owners: each owner's own.
      std::vector<ActionListEntry*> own;
      ListActions(pOwner, own);
      // Goes from the end so that the recorded parents stay valid. In a chain a, b, c where b and
      // c match, c is unlinked from b first and then b from a. Going forward, b would already be
      // out of the chain when c needed it as its parent.
      for (auto it = own.rbegin(); it != own.rend(); ++it) {
        ActionListEntry* p = *it;
        if (p->trigger == pEntry->trigger && p->actionType == pEntry->actionType) {
          AddUndo(pDoc, new CPDE_AnnotUndoItemAct_Delete(pDoc, m_pBox, pOwner, key, p->pAction, p->pParentAction, 0));
          actions::UnlinkAction(pPDFDoc, pOwner, p->pParentAction, p->pAction, true);
        }
      }
      // Frees only the list entries made for this owner; the undo items hold the action
      // dictionaries, not the entries.
      for (ActionListEntry* p : own)
        delete p;
    }
  }
  if (bGroup)
    EndGroup(pDoc);
  pDoc->SetModified();
}

// ---------------------------------------------------------------------------
// Adding and editing

int CPDE_PageActHandler::RunActionDialog(ActionListEntry* pEntry) {
  IPDE_PEDocument* pDoc = Document();
  IGlobalWnd* pDialogs = GetGlobalWnd(m_pApp);
  // The editable kinds are 1 go-to, 2 launch, 3 URI, 4 hide, 5 menu item, 6 submit, 7 reset, 8
  // import data and 9 JavaScript. Kind 0, a whole trigger, has nothing to edit.
  if (!pDoc || !pEntry || !pDialogs || pEntry->kind < 1 || pEntry->kind > 9)
    return 0;
  std::vector<CPDF_Dictionary*> owners = Owners();
  if (owners.empty())
    return 0;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  const int nKind = pEntry->kind;
  if (nKind == 1) {
    // The go-to view shows any page of any open document; its answer comes
    // to ApplyActions.
    auto* pRequest = new GoToRequest;
    pRequest->pDoc = pDoc;
    // The owners are fixed when the user starts choosing; ApplyActions checks each one again
    // before it writes.
    pRequest->owners = owners;
    pRequest->trigger = pEntry->trigger;
    pRequest->kind = 1;
    pRequest->pAction = pEntry->pAction;
    const uint32_t id = m_nNextRequest++;
    // Stored before the dialog opens, so that an answer finds its request however soon it comes.
    // The number is all that ties the two together.
    m_Requests[id] = pRequest;
    if (m_pBox)
      m_pBox->Hide();
    pDialogs->ShowGotoPageDialog(StartPageView(), id, nullptr, this);
    // Nothing is written yet, so the result is 0 even if the user goes on to choose a page.
    return 0;
  }
  if (nKind == 4 || nKind == 6 || nKind == 7)
    return RunFormActionDialog(pEntry, owners);
  const HWND hParent = DialogParent();
  const CFX_WideString oldText = TextValue(nKind, pEntry->pAction, pPDFDoc);
  CFX_WideString newText = oldText;
  const CFX_ByteString oldName = pEntry->pAction ? CPDF_Action(pEntry->pAction).GetNamedAction() : CFX_ByteString();
  CFX_ByteString newName = oldName;
  int bOK = 0;
  switch (nKind) {
    case 2: {
      // The file of the action is shown at first, except for a page's.
      CFX_WideString chosen = m_nOwnerKind == 2 ? CFX_WideString() : newText;
      // For a page the dialog opens without the present file, but oldText still holds it for the
      // comparison and the undo item.
      bOK = pDialogs->BrowseAnyFile(hParent, chosen);
      if (bOK)
        newText = chosen;
      break;
    }
    case 3: bOK = pDialogs->EditURL(hParent, newText); break;
    case 5: bOK = pDialogs->SelectMenuItem(hParent, newName); break;
    case 8: bOK = pDialogs->BrowseFormDataFile(hParent, 1, newText, 0); break;
    case 9: bOK = pDialogs->EditJavaScript(hParent, newText); break;
    default: break;
  }
  // Cancelling leaves all owners as they are. The test for an unchanged value applies only to
  // edits, so a new action is written even if its text is still empty.
  if (!bOK)
    return 0;
  // An edit that changes nothing writes nothing.
  if (pEntry->pAction && (nKind == 5 ? newName == oldName : newText == oldText))
    return 0;
  const bool bGroup = m_nOwnerKind == 0;
  // The menu-item kind names its group with fixed texts, the others with
  // strings 6359 "Edit Action" and 6354 "Add Action".
  if (bGroup && nKind == 5)
    BeginGroup(pDoc, pEntry->pAction ? u"Edit Action" : u"Add Action");
  else if (bGroup)
    BeginGroup(pDoc, Text(pDoc, pEntry->pAction ? 6359 : 6354));
  for (CPDF_Dictionary* pOwner : owners) {
    // A bookmark may carry "Dest" or "A" but not both, so its direct destination is turned into an
    // action before a new one is added.
    if (!pEntry->pAction && m_nOwnerKind == 1)
      actions::ConvertBookmarkDest(pPDFDoc, pOwner);
    const CFX_ByteString key = KeyOf(pEntry->trigger);
    CPDF_Dictionary* pAfter = nullptr;
    CPDF_Dictionary* pWritten = nullptr;
    switch (nKind) {
      case 2: pWritten = actions::WriteLaunchAction(pDoc, pOwner, newText, key, pEntry->pAction, &pAfter); break;
      case 3: pWritten = actions::WriteUriAction(pDoc, pOwner, newText, key, pEntry->pAction, &pAfter); break;
      case 5: pWritten = actions::WriteNamedAction(pDoc, pOwner, newName, key, pEntry->pAction, &pAfter); break;
      case 8: pWritten = actions::WriteImportDataAction(pDoc, pOwner, newText, key, pEntry->pAction, &pAfter); break;
      case 9: pWritten = actions::WriteJavaScriptAction(pDoc, pOwner, newText, key, pEntry->pAction, &pAfter); break;
      default: break;
    }
    // Built after the write because it needs the dictionary the writer returned. An added action
    // is recorded with pAfter, an edited one with its old and new value.
    IPDE_UndoItem* pItem = nullptr;
    if (!pEntry->pAction)
      pItem = new CPDE_AnnotUndoItemAct_Add(pDoc, m_pBox, pOwner, key, pWritten, pAfter);
    else if (nKind == 3)
      pItem = new CPDE_AnnotUndoItemAct_URL(pDoc, m_pBox, pOwner, key, pWritten, oldText, newText);
    else if (nKind == 9)
      pItem = new CPDE_AnnotUndoItemAct_JS(pDoc, m_pBox, pOwner, key, pWritten, oldText, newText);
    else if (nKind == 5)
      pItem = new CPDE_AnnotUndoItemAct_Named(pDoc, m_pBox, pOwner, key, pWritten, oldName, newName);
    else if (nKind == 2)
      pItem = new CPDE_AnnotUndoItemAct_LaunchApp(pDoc, m_pBox, pOwner, key, pWritten, oldText, newText);
    else if (nKind == 8)
      pItem = new CPDE_AnnotUndoItemAct_ImportForm(pDoc, m_pBox, pOwner, key, pWritten, oldText, newText);
    if (pItem)
      AddUndo(pDoc, pItem);
  }
  if (bGroup)
    EndGroup(pDoc);
  return 1;
}

namespace {

// A null field keeps its place as a null dictionary, so the result is as long as the input.
std::vector<CPDF_Dictionary*> DictsOf(const std::vector<CPDF_FormField*>& fields) {
  std::vector<CPDF_Dictionary*> dicts;
  for (CPDF_FormField* pField : fields)
    dicts.push_back(pField ? pField->GetFieldDict() : nullptr);
  return dicts;
}

// Different sizes, or a field of the old list missing from the new.
bool FieldSetsDiffer(const std::vector<CPDF_FormField*>& a, const std::vector<CPDF_FormField*>& b) {
  // The order does not matter: {f1, f2} and {f2, f1} count as equal, so a dialog that only hands
  // the fields back in another order causes no write.
  if (a.size() != b.size())
    return true;
  for (CPDF_FormField* pField : a) {
    if (!std::count(b.begin(), b.end(), pField))
      return true;
  }
  return false;
}

std::vector<CPDF_FormField*> FromArray(const PDE_FormFieldArray& array) {
  std::vector<CPDF_FormField*> fields;
  for (int i = 0; i < array.GetSize(); ++i)
    fields.push_back(array[i]);
  return fields;
}

void ToArray(const std::vector<CPDF_FormField*>& fields, PDE_FormFieldArray& array) {
  // Emptied first, so that the dialog sees just the fields of this action.
  array.RemoveAll();
  for (CPDF_FormField* pField : fields)
    array.Add(pField);
}

}  // namespace

int CPDE_PageActHandler::RunFormActionDialog(ActionListEntry* pEntry, const std::vector<CPDF_Dictionary*>& owners) {
  // Relies on RunActionDialog having checked the document, the dialogs, the entry and the owners.
  // The new values of each kind start as the old ones, the dialog changes them, and the two sets
  // are compared before anything is written.
  IPDE_PEDocument* pDoc = Document();
  IGlobalWnd* pDialogs = GetGlobalWnd(m_pApp);
  CPDF_Dictionary* pAction = pEntry->pAction;
  const HWND hParent = DialogParent();
  const int nKind = pEntry->kind;
  // Hide.
  int bOldShow = pAction ? (pAction->GetBoolean("H", TRUE) ? 0 : 1) : 0;
  CPDF_FormField* pOldField = pAction ? actions::HideTarget(pDoc, pAction) : nullptr;
  // Show is the reverse of "H": an action with "H" true or missing starts at 0, one with "H" false
  // at 1. A new action also starts at 0.
  int bNewShow = bOldShow;
  CPDF_FormField* pNewField = pOldField;
  // Submit.
  actions::SubmitValues oldSubmit;
  if (nKind == 6 && pAction) {
    // The user name and password are part of the stored address, so it is split before the dialog
    // can show them as separate values.
    const actions::SubmitUrlParts parts = actions::SplitSubmitUrl(CPDF_Action(pAction).GetFilePath());
    oldSubmit.nFormat = actions::SubmitFlagsToFormat(pAction->GetInteger("Flags"));
    oldSubmit.nAddressKind = parts.nKind;
    oldSubmit.address = parts.address;
    oldSubmit.bAnonymous = parts.bAnonymous;
    oldSubmit.user = parts.user;
    // A stored password is shown masked by the dialog; it is never written back.
    oldSubmit.password = parts.password;
    // A missing "Fields" entry means the whole form. An entry that is present but empty still
    // means a chosen list, with no fields in it.
    oldSubmit.bAllFields = pAction->KeyExist("Fields") ? 0 : 1;
    if (!oldSubmit.bAllFields)
      oldSubmit.fields = actions::LoadActionFields(pDoc, pAction, true);
  }
  actions::SubmitValues newSubmit = oldSubmit;
  // Reset.
  const int bOldAll = pAction && pAction->KeyExist("Fields") ? 0 : 1;
  // The list is loaded only when the action has "Fields". A new reset action starts with all
  // fields and an empty list.
  const std::vector<CPDF_FormField*> oldFields =
      pAction && !bOldAll ? actions::LoadActionFields(pDoc, pAction, false) : std::vector<CPDF_FormField*>();
  int bNewAll = bOldAll;
  std::vector<CPDF_FormField*> newFields = oldFields;

  int bOK = 0;
  bool bChanged = false;
  if (nKind == 4) {
    bOK = pDialogs->SelectShowHideField(hParent, pDoc, bNewShow, pNewField);
    bChanged = bNewShow != bOldShow || pNewField != pOldField;
  } else if (nKind == 6) {
    PDE_FormFieldArray fields;
    ToArray(oldSubmit.fields, fields);
    bOK = pDialogs->EditSubmitForm(hParent, pDoc, newSubmit.nFormat, newSubmit.nAddressKind, newSubmit.address,
                                   newSubmit.bAllFields, fields, newSubmit.bAnonymous, newSubmit.user,
                                   newSubmit.password);
    // The dialog works on its own array, so its choice must be copied back before the comparison
    // and the write.
    newSubmit.fields = FromArray(fields);
    bChanged = newSubmit.nFormat != oldSubmit.nFormat || newSubmit.nAddressKind != oldSubmit.nAddressKind ||
               newSubmit.address != oldSubmit.address || newSubmit.bAllFields != oldSubmit.bAllFields ||
               newSubmit.bAnonymous != oldSubmit.bAnonymous || newSubmit.user != oldSubmit.user ||
               newSubmit.password != oldSubmit.password || FieldSetsDiffer(oldSubmit.fields, newSubmit.fields);
  } else {
    PDE_FormFieldArray fields;
    ToArray(oldFields, fields);
    bOK = pDialogs->EditResetForm(hParent, pDoc, bNewAll, fields);
    newFields = FromArray(fields);
    bChanged = bNewAll != bOldAll || FieldSetsDiffer(oldFields, newFields);
  }
  // An edit without a change stops here. A new action goes on even with all its starting values,
  // since confirming the dialog is enough to add it.
  if (!bOK || (pAction && !bChanged))
    return 0;
  const bool bGroup = m_nOwnerKind == 0;
  if (bGroup)
    BeginGroup(pDoc, Text(pDoc, pAction ? 6359 : 6354));
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  for (CPDF_Dictionary* pOwner : owners) {
    if (!pAction && m_nOwnerKind == 1)
      actions::ConvertBookmarkDest(pPDFDoc, pOwner);
    const CFX_ByteString key = KeyOf(pEntry->trigger);
    CPDF_Dictionary* pAfter = nullptr;
    CPDF_Dictionary* pWritten = nullptr;
    IPDE_UndoItem* pItem = nullptr;
    if (nKind == 4) {
      pWritten = actions::WriteHideAction(pDoc, pOwner, bNewShow, pNewField, key, pAction, &pAfter);
      if (pAction)
        pItem = new CPDE_AnnotUndoItemAct_Hide(pDoc, m_pBox, pOwner, key, pWritten, bOldShow, bNewShow,
                                               pOldField ? pOldField->GetFieldDict() : nullptr,
                                               pNewField ? pNewField->GetFieldDict() : nullptr);
    } else if (nKind == 6) {
      pWritten = actions::WriteSubmitFormAction(pDoc, pOwner, newSubmit, key, pAction, &pAfter);
      if (pAction) {
        auto snapshot = [](const actions::SubmitValues& v) {
          SubmitSnapshot s;
          s.nFormat = v.nFormat;
          s.nAddressKind = v.nAddressKind;
          s.address = v.address;
          s.bAnonymous = v.bAnonymous;
          s.user = v.user;
          // The password is left out, so the snapshot keeps its empty default and the undo list
          // holds no password.
          s.bAllFields = v.bAllFields;
          s.fields = DictsOf(v.fields);
          return s;
        };
        pItem = new CPDE_AnnotUndoItemAct_SubmitForm(pDoc, m_pBox, pOwner, key, pWritten, snapshot(oldSubmit),
                                                     snapshot(newSubmit));
      }
    } else {
      pWritten = actions::WriteResetFormAction(pDoc, pOwner, bNewAll, newFields, key, pAction, &pAfter);
      if (pAction)
        pItem = new CPDE_AnnotUndoItemAct_ResetForm(pDoc, m_pBox, pOwner, key, pWritten, bOldAll, bNewAll,
                                                    DictsOf(oldFields), DictsOf(newFields));
    }
    // The branches above make an item only for an edit. This one covers adding, so AddUndo gets an
    // item in either case.
    if (!pAction)
      pItem = new CPDE_AnnotUndoItemAct_Add(pDoc, m_pBox, pOwner, key, pWritten, pAfter);
    AddUndo(pDoc, pItem);
  }
  if (bGroup)
    EndGroup(pDoc);
  return 1;
}

// May be null when no view is active; the go-to dialog is then opened without a starting page.
IPDE_PageView* CPDE_PageActHandler::StartPageView() {
  IPDE_PEDocument* pDoc = Document();
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pView ? pView->GetCurrentPageView() : nullptr;
}

void CPDE_PageActHandler::OnSetDestination(int bSet, uint32_t callerValue, IPDE_PEDocument* pDoc,
                                           IPDE_PageView* pPageView, const PDE_DestInfo& dest) {
  auto it = m_Requests.find(callerValue);
  // An unknown number is ignored, for instance a second answer to a request already handled.
  if (it == m_Requests.end())
    return;
  GoToRequest* pRequest = it->second;
  // Taken out of the map before it is used, so that this method alone owns the request and neither
  // a repeated answer nor the destructor can reach it.
  m_Requests.erase(it);
  ApplyActions(bSet, pRequest, pDoc, pPageView, dest);
  delete pRequest;
}

int CPDE_PageActHandler::ApplyActions(int bOK, void* pRequestData, IPDE_PEDocument* pChosen,
                                      IPDE_PageView* pPageView, const PDE_DestInfo& dest) {
  auto* pRequest = static_cast<GoToRequest*>(pRequestData);
  IPDE_PEDocument* pDoc = pRequest ? pRequest->pDoc : nullptr;
  int bWritten = 0;
  // The user may have closed the document while choosing, so it is checked to be still open before
  // the kept pointer is used.
  if (bOK && pDoc && m_pApp->IsDocumentOpen(pDoc) && pChosen && pPageView) {
    IPDE_PEPage* pPage = pPageView->GetPage();
    const int nPage = pPage ? pPage->GetPageIndex() : 0;
    // Indexed by the fit type of the answer: 3 gives "FitH" and 7 gives "FitBH". The test below
    // turns a value outside 0 to 7, such as -1 or 8, into "Fit".
    static const char* const kFits[] = {"Fit", "XYZ", "Fit", "FitH", "FitV", "FitR", "Fit", "FitBH"};
    const char* fit = dest.nFitType >= 0 && dest.nFitType < 8 ? kFits[dest.nFitType] : "Fit";
    float numbers[4] = {0, 0, 0, 0};
    // Takes at most four numbers and leaves the missing ones at 0: an answer with 100 and 700
    // gives 100, 700, 0, 0.
    for (int i = 0; i < 4 && i < dest.params.GetSize(); ++i)
      numbers[i] = dest.params[i];
    // This document: a GoTo naming the page object. An embedded document on
    // either side (annotations only): a GoToE. Any other file: a GoToR.
    // Pages of other files are numbers; a destination in this document
    // names its page object, as PDF asks: other readers need not follow a
    // page number there.
    const bool bEmbedded = m_nOwnerKind == 0 && (pChosen->GetDocumentObject() || pDoc->GetDocumentObject());
    // For an annotation in an embedded document this is false even when the chosen page is in that
    // same document, so a GoToE with a page number is written.
    const bool bSame = pChosen == pDoc && !bEmbedded;
    CFX_WideString chosenPath;
    pChosen->GetFilePath(chosenPath, 1, 0);  // the user's file
    // Built once and passed to the writer for every owner; it belongs to this method and is
    // deleted after the loop.
    CPDF_Array* pDest = actions::BuildPageDest(pChosen, nPage, fit, numbers, 4, !bSame);
    if (pDest) {
      const bool bGroup = m_nOwnerKind == 0;
      if (bGroup)
        BeginGroup(pDoc, Text(pDoc, pRequest->pAction ? 6359 : 6354));
      // Taken before the first write: the edited action may be shared by
      // every owner.
      GoToDestSnapshot before;
      FillDestSnapshot(pDoc, pRequest->pAction, before);
      // An owner may have been deleted since the request was made, so each is looked for in the
      // document again and skipped if it is gone.
      for (CPDF_Dictionary* pOwner : pRequest->owners) {
        if (!OwnerInDocument(pDoc, pOwner))
          continue;
        const CFX_ByteString key = KeyOf(pRequest->trigger);
        if (!pRequest->pAction && m_nOwnerKind == 1)
          actions::ConvertBookmarkDest(pDoc->GetPDFDocument(), pOwner);
        GoToDestSnapshot after;
        CPDF_Dictionary* pAfter = nullptr;
        CPDF_Dictionary* pWritten = nullptr;
        if (bSame)
          pWritten = actions::WriteGoToAction(pDoc, pOwner, pDest, key, pRequest->pAction, &pAfter);
        else if (bEmbedded)
          pWritten = actions::WriteGoToEAction(pDoc, pOwner, pChosen, chosenPath, pDest, key, pRequest->pAction,
                                               &pAfter);
        else
          pWritten = actions::WriteGoToRAction(pDoc, pOwner, chosenPath, pDest, key, pRequest->pAction, &pAfter);
        FillDestSnapshot(pDoc, pWritten, after);
        // Set from the choice itself: an empty path marks a destination in this document, any
        // other names the target file.
        after.filePath = bSame ? CFX_WideString() : chosenPath;
        if (pRequest->pAction)
          AddUndo(pDoc, new CPDE_AnnotUndoItemAct_Goto(pDoc, m_pBox, pOwner, key, pWritten, before, after));
        else
          AddUndo(pDoc, new CPDE_AnnotUndoItemAct_Add(pDoc, m_pBox, pOwner, key, pWritten, pAfter));
      }
      if (bGroup)
        EndGroup(pDoc);
      delete pDest;
      bWritten = 1;
    }
  }
  // The box was hidden when the choice began, so it is shown again after a cancelled or failed
  // choice too.
  if (m_pBox)
    m_pBox->Show(m_nOwnerKind);
  return bWritten;
}
