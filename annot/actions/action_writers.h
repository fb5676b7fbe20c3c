#pragma once

// Writers of the action editors: each sets the keys of its action type on
// the given action, or creates a new action and appends it to the owner's
// trigger chain, then marks the document modified. `*ppAfter` receives the
// action the new one was linked after (null when it became the first).

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Array;
class CPDF_Dictionary;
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
// "D" = a copy of `pDest`; "S" /GoTo, "F" removed.
CPDF_Dictionary* WriteGoToAction(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner, CPDF_Array* pDest,
                                 const CFX_ByteString& key, CPDF_Dictionary* pAction, CPDF_Dictionary** ppAfter);

// A destination in this document: [page reference, fit, numbers...] with
// as many numbers as the fit takes (XYZ 3, FitR 4, FitH/FitV/FitBH/FitBV 1).
// Null when the page is not in the document.
CPDF_Array* BuildPageDest(IPDE_PEDocument* pDoc, int nPage, const CFX_ByteString& fit, const float* pNumbers,
                          int nNumbers);

}  // namespace actions
