/*
 * Fills action dictionaries for the action editors. Every Write function first gets its dictionary
 * from Target, which hands back the caller's action or creates one and appends it through
 * AddActionToTrigger. It then sets the keys of its type, marks the document modified and returns
 * the dictionary, so new and edited actions share one path. Form actions take their flags and URL
 * from the form value helpers, and the go-to writers store a copy of a destination array such as
 * BuildPageDest makes. Nothing is kept between calls; the state lives in the document's objects.
 */
#include "annot/actions/action_writers.h"

#include "annot/actions/action_chain.h"
#include "annot/actions/form_action_values.h"
#include "annot/actions/goto_targets.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/pdf/CPDF_String.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FileSpec.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace actions {

namespace {

// The action to write into: the given one, or a new one of the type linked
// at the end of the trigger's chain.
CPDF_Dictionary* Target(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, CPDF_Action::ActionType type,
                        const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  // Cleared before anything else, so the caller reads a defined value on both paths. Null
  // therefore has two meanings: an existing action was edited, or the new one became the first of
  // its trigger.
  if (ppAfter)
    *ppAfter = nullptr;
  // An action that is passed in is not linked again, and the trigger key and type are not looked
  // at. Its "S" stays as it is unless the writer sets it, as the go-to writers do.
  if (pAction)
    return pAction;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  CPDF_Dictionary* pNew = CPDF_Action::CreateAction(pPDFDoc, type).GetDict();
  CPDF_Dictionary* pAfter = AddActionToTrigger(pPDFDoc, pOwner, key, pNew, true);
  if (ppAfter)
    *ppAfter = pAfter;
  return pNew;
}

// Returns a new dictionary that belongs to nobody yet; the callers pass it straight to SetAt,
// which takes it over and replaces an earlier "F".
CPDF_Dictionary* FileSpecOf(const CFX_WideString& path, BOOL bURL) {
  auto* pSpec = new CPDF_Dictionary;
  pSpec->SetAtName("Type", "Filespec");
  CPDF_FileSpec(pSpec).SetFileName(path, bURL);
  return pSpec;
}

// A missing "Fields" and an empty one differ: all fields removes the key, while a list without
// usable entries still writes an empty array. Null entries in the list are skipped.
void SetFieldNames(CPDF_Dictionary* pAction, int bAllFields, const std::vector<CPDF_FormField*>& fields) {
  if (bAllFields) {
    pAction->RemoveAt("Fields");
    return;
  }
  auto* pNames = new CPDF_Array;
  for (CPDF_FormField* pField : fields) {
    if (pField)
      pNames->Add(new CPDF_String(PDF_EncodeText(pField->GetFullName())));
  }
  pAction->SetAt("Fields", pNames);
}

// How many numbers follow the fit name in a destination. "Fit", "FitB", an empty name and unknown
// names take none.
int NumbersOfFit(const CFX_ByteString& fit) {
  if (fit == "XYZ")
    return 3;
  if (fit == "FitR")
    return 4;
  if (fit == "FitH" || fit == "FitV" || fit == "FitBH" || fit == "FitBV")
    return 1;
  return 0;
}

}  // namespace

CPDF_Dictionary* WriteUriAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& uri,
                                const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::URI, key, pAction, ppAfter);
  p->SetAtString("URI", uri.UTF8Encode());
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteJavaScriptAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& script,
                                       const CFX_ByteString& key, CPDF_Dictionary* pAction,
                                       CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::JavaScript, key, pAction, ppAfter);
  // An empty script removes "JS", so clearing the text of an existing action leaves no old script
  // behind.
  if (script.IsEmpty())
    p->RemoveAt("JS");
  else
    CPDF_Action(p).SetJavaScript(script);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteNamedAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_ByteString& name,
                                  const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::Named, key, pAction, ppAfter);
  p->SetAtName("N", name);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteLaunchAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& path,
                                   const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::Launch, key, pAction, ppAfter);
  p->SetAt("F", FileSpecOf(path, FALSE));
  // Written on each call, so editing an existing launch action also sets this back to true.
  p->SetAtBoolean("NewWindow", TRUE);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteImportDataAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& path,
                                       const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::ImportData, key, pAction, ppAfter);
  p->SetAt("F", FileSpecOf(path, FALSE));
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteHideAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, int bShow, CPDF_FormField* pField,
                                 const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::Hide, key, pAction, ppAfter);
  // Without a field the key is removed, which keeps an edited action from still naming its former
  // field; HideTarget then finds none.
  if (pField)
    p->SetAtString("T", pField->GetFullName());
  else
    p->RemoveAt("T");
  // The flag is the reverse of the argument: bShow 1 writes "H" false (show), bShow 0 writes "H"
  // true (hide).
  p->SetAtBoolean("H", bShow ? FALSE : TRUE);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteSubmitFormAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const SubmitValues& values,
                                       const CFX_ByteString& key, CPDF_Dictionary* pAction,
                                       CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::SubmitForm, key, pAction, ppAfter);
  // Replaces the whole flag value, so other bits of an edited action are dropped. Bit 0 is clear
  // for every format, which makes LoadActionFields read "Fields" as the fields to send, not the
  // ones to leave out.
  p->SetAtInteger("Flags", SubmitFormatToFlags(values.nFormat));
  p->SetAt("F", FileSpecOf(ComposeSubmitUrl(values.nAddressKind, values.address, values.bAnonymous, values.user,
                                            values.password),
                           TRUE));
  SetFieldNames(p, values.bAllFields, values.fields);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteResetFormAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, int bAllFields,
                                      const std::vector<CPDF_FormField*>& fields, const CFX_ByteString& key,
                                      CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::ResetForm, key, pAction, ppAfter);
  // Flags 0 keeps bit 0 clear, so the names written next are the fields to reset. With all fields
  // both keys go, and nothing of an earlier selection remains.
  if (bAllFields)
    p->RemoveAt("Flags");
  else
    p->SetAtInteger("Flags", 0);
  SetFieldNames(p, bAllFields, fields);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteGoToAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, CPDF_Array* pDest,
                                 const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::GoTo, key, pAction, ppAfter);
  // The given action may have been of another go-to type. Setting "S" and dropping "F" turns it
  // into a jump within this document; a leftover "F" would still name another file.
  p->SetAtName("S", "GoTo");
  p->RemoveAt("F");
  // The copy leaves pDest with the caller. Clone(FALSE) keeps references as references, so the
  // page is pointed to and not copied into the action. A null pDest gives an empty array, so "D"
  // is present in any case.
  p->SetAt("D", pDest ? pDest->Clone(FALSE) : new CPDF_Array);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteGoToRAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& targetPath,
                                  CPDF_Array* pDest, const CFX_ByteString& key, CPDF_Dictionary* pAction,
                                  CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::GoToR, key, pAction, ppAfter);
  // From the user's file, not the private copy it may be read from.
  CFX_WideString ownPath;
  pDoc->GetFilePath(ownPath, 1, 0);
  const CFX_WideString relative = RelativeDocumentPath(pDoc, ownPath, targetPath);
  // Built here without FileSpecOf: both path keys get the same relative text directly.
  auto* pSpec = new CPDF_Dictionary;
  pSpec->SetAtName("Type", "Filespec");
  pSpec->SetAtString("F", relative);
  pSpec->SetAtString("UF", relative);
  p->SetAtName("S", "GoToR");
  p->SetAt("F", pSpec);
  p->SetAt("D", pDest ? pDest->Clone(FALSE) : new CPDF_Array);
  pDoc->SetModified();
  return p;
}

CPDF_Dictionary* WriteGoToEAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, IPDE_PEDocument* pChosen,
                                  const CFX_WideString& chosenPath, CPDF_Array* pDest, const CFX_ByteString& key,
                                  CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter) {
  CPDF_Dictionary* p = Target(pDoc, pOwner, CPDF_Action::GoToE, key, pAction, ppAfter);
  // Only done when Target has just created and linked a new action; editing an existing one skips
  // it.
  if (!pAction)
    pDoc->ReleasePageResources();
  p->SetAtName("S", "GoToE");
  // A file the target lives in is written again below when there is one.
  p->RemoveAt("F");
  p->SetAt("D", pDest ? pDest->Clone(FALSE) : new CPDF_Array);
  p->SetAtBoolean("NewWindow", TRUE);
  // Finds the last separator of either style. For "dir\a.pdf" cut is 3 and Mid(4) gives "a.pdf";
  // without a separator cut stays -1 and Mid(0) gives the whole text.
  FX_STRSIZE cut = -1;
  for (FX_STRSIZE i = 0; i < chosenPath.GetLength(); ++i) {
    if (chosenPath[i] == u'/' || chosenPath[i] == u'\\')
      cut = i;
  }
  auto* pTarget = new CPDF_Dictionary;
  // The action itself is passed along because the way may start in another file, whose "F" is then
  // written into it. That is why "F" has to be removed before this call and not after it.
  if (BuildGoToETarget(pDoc, pChosen, chosenPath.Mid(cut + 1), p, pTarget)) {
    pTarget->SetAtName("R", pDoc->GetDocumentObject() ? "P" : "C");
    p->SetAt("T", pTarget);
  } else {
    // The target was not put into the action, so it still belongs to this function and must be
    // released here.
    pTarget->Release();
  }
  pDoc->SetModified();
  return p;
}

// Empties the path as well as returning 0, so a caller never goes on with a name from an earlier
// call.
int GetFileNameFromHandle(int fd, CFX_WideString& path) {
  (void)fd;
  path.Empty();
  return 0;
}

// The returned array belongs to the caller. The go-to writers store a clone of it, so passing it
// to them does not give it away.
CPDF_Array* BuildPageDest(IPDE_PEDocument* pDoc, int nPage, const CFX_ByteString& fit, const float* pNumbers,
                          int nNumbers, bool bNumber) {
  auto* pDest = new CPDF_Array;
  if (bNumber) {
    // Only a negative number is refused here, as the page count of the other file is not known.
    if (nPage < 0) {
      delete pDest;
      return nullptr;
    }
    pDest->AddInteger(nPage);
  } else {
    CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
    CPDF_Dictionary* pPage =
        pPDFDoc && nPage >= 0 && nPage < pPDFDoc->GetPageCount() ? pPDFDoc->GetPage(nPage) : nullptr;
    // A page with object number 0 is not an indirect object and cannot be referenced, so it is
    // treated like a page that does not exist.
    if (!pPage || pPage->GetObjNum() == 0) {
      delete pDest;
      return nullptr;
    }
    pDest->AddReference(pPDFDoc, pPage->GetObjNum());
  }
  // An empty fit becomes "Fit"; NumbersOfFit returns 0 for the empty name too, so the name and the
  // count agree.
  pDest->AddName(fit.IsEmpty() ? CFX_ByteString("Fit") : fit);
  const int n = NumbersOfFit(fit);
  // The count follows the fit, not the input: surplus numbers are ignored and missing ones become
  // 0. "XYZ" with the two numbers 10 and 700 gives 10, 700, 0. pNumbers is not read when nNumbers
  // is 0.
  for (int i = 0; i < n; ++i)
    pDest->AddNumber(i < nNumbers ? pNumbers[i] : 0);
  return pDest;
}

}  // namespace actions
