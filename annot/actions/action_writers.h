#pragma once

// Writers of the action editors: each sets the keys of its action type on
// the given action, or creates a new action and appends it to the owner's
// trigger chain, then marks the document modified. `*ppAfter` receives the
// action the new one was linked after (null when it became the first).

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_FormField;
class IPDE_PEDocument;

namespace actions {

CPDF_Dictionary* WriteUriAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& uri,
                                const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
CPDF_Dictionary* WriteJavaScriptAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& script,
                                       const CFX_ByteString& key, CPDF_Dictionary* pAction,
                                       CPDF_Dictionary** ppAfter);
CPDF_Dictionary* WriteNamedAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_ByteString& name,
                                  const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
CPDF_Dictionary* WriteLaunchAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& path,
                                   const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
// "F" = a file specification of the path (a file, not a URL).
CPDF_Dictionary* WriteImportDataAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& path,
                                       const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
// "T" = the field's full name, "H" = not bShow.
CPDF_Dictionary* WriteHideAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, int bShow, CPDF_FormField* pField,
                                 const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
// What a submit action sends where.
struct SubmitValues {
  int nFormat = 0;
  int nAddressKind = 0;
  CFX_WideString address;
  int bAllFields = 1;
  std::vector<CPDF_FormField*> fields;
  int bAnonymous = 1;
  CFX_WideString user;
  CFX_WideString password;
};
// "Flags" from the format, "F" a URL file specification of the composed
// target (never holding a password), "Fields" the full names unless all
// fields go.
CPDF_Dictionary* WriteSubmitFormAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const SubmitValues& values,
                                       const CFX_ByteString& key, CPDF_Dictionary* pAction,
                                       CPDF_Dictionary** ppAfter);
// All fields: no "Fields" and no "Flags"; else "Flags" 0 and the names.
CPDF_Dictionary* WriteResetFormAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, int bAllFields,
                                      const std::vector<CPDF_FormField*>& fields, const CFX_ByteString& key,
                                      CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
// "D" = a copy of `pDest`; "S" /GoTo, "F" removed.
CPDF_Dictionary* WriteGoToAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, CPDF_Array* pDest,
                                 const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);

// "S" /GoToR, "F" a file specification whose "F" and "UF" hold the target
// path relative to the document's own file, "D" a copy of `pDest`.
CPDF_Dictionary* WriteGoToRAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, const CFX_WideString& targetPath,
                                  CPDF_Array* pDest, const CFX_ByteString& key, CPDF_Dictionary* pAction,
                                  CPDF_Dictionary** ppAfter);
// "S" /GoToE, "NewWindow" true, "D" a copy of `pDest` (page numbers) and
// "T" the way to the chosen document among the files embedded in the open
// documents (BuildGoToETarget): "R" /P when this document was itself opened
// from an attachment, else /C; "F" when the way starts in another file.
CPDF_Dictionary* WriteGoToEAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, IPDE_PEDocument* pChosen,
                                  const CFX_WideString& chosenPath, CPDF_Array* pDest, const CFX_ByteString& key,
                                  CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);
// The file name of an open file as a network share names it: this system
// has no network drives, so there is none (0).
int GetFileNameFromHandle(int fd, CFX_WideString& path);

// A destination in this document: [page reference, fit, numbers...] with
// as many numbers as the fit takes (XYZ 3, FitR 4, FitH/FitV/FitBH/FitBV 1).
// Null when the page is not in the document. With bNumber the page is
// written as its number (a destination in another file; not checked).
CPDF_Array* BuildPageDest(IPDE_PEDocument* pDoc, int nPage, const CFX_ByteString& fit, const float* pNumbers,
                          int nNumbers, bool bNumber = false);

}  // namespace actions
