/*
 * Lists the actions of one bookmark, all under trigger 0. A "Dest" entry wins and is shown alone.
 * Otherwise the chain that starts at "A" is flattened, and each action with a known kind becomes a
 * new entry for the caller to delete.
 */
#include "annot/actions/CPDE_PageAct_BmkHandler.h"

#include <set>

#include "annot/actions/action_chain.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPropertyBox.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Dictionary.h"

std::vector<CPDF_Dictionary*> CPDE_PageAct_BmkHandler::Owners() {
  IRP_PropertySource* pSource = Source();
  auto* pBookmark = pSource && pSource->GetCount() > 0 ? static_cast<CPDF_Dictionary*>(pSource->GetAt(0)) : nullptr;
  return pBookmark ? std::vector<CPDF_Dictionary*>{pBookmark} : std::vector<CPDF_Dictionary*>{};
}

void CPDE_PageAct_BmkHandler::ListActions(CPDF_Dictionary* pOwner, std::vector<ActionListEntry*>& out) {
  IPDE_PEDocument* pDoc = Document();
  if (CPDF_Object* pDest = pOwner->GetElementValue("Dest")) {
    // The direct destination stands as a go-to without an action.
    auto* pEntry = new ActionListEntry;
    pEntry->trigger = 0;
    pEntry->kind = 1;
    pEntry->actionType = CPDF_Action::GoTo;
    CPDF_Object* pResolved = pDest;
    CPDF_Dest dest(pDest);
    // A destination that is not an array is resolved through the document first, so that the lines
    // describe its target.
    if (!dest.GetArray())
      pResolved = dest.Resolve(pDoc->GetPDFDocument()).GetObject();
    pEntry->description = DestinationLines(pDoc, pResolved);
    out.push_back(pEntry);
    return;
  }
  CPDF_Dictionary* pA = pOwner->GetDict("A");
  if (!pA)
    return;
  std::vector<actions::ListedAction> listed{{0, pA, nullptr}};
  // FlattenActionChain adds the followers but not the start, so pA is entered by hand; in visited
  // it stops a chain that leads back to it.
  std::set<CPDF_Dictionary*> visited{pA};
  actions::FlattenActionChain(pA, 0, listed, visited);
  for (const actions::ListedAction& item : listed) {
    const int type = CPDF_Action(item.pAction).GetType();
    // A skipped action stays the parent of the one after it, so that one does not match its upper
    // neighbour in the list and the page will not move it up.
    const int kind = actions::MapActionTypeToKind(type);
    if (kind < 0)
      continue;
    auto* pEntry = new ActionListEntry;
    pEntry->trigger = 0;
    pEntry->kind = kind;
    pEntry->description = BuildActionDescription(pDoc, item.pAction);
    pEntry->pParentAction = item.pParent;
    pEntry->pAction = item.pAction;
    pEntry->actionType = type;
    out.push_back(pEntry);
  }
}
