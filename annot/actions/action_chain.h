#pragma once

// The actions of an owner (annotation, bookmark or page) as the action
// editors keep them: "A" holds the mouse-up chain while "AA" has no "U",
// "AA"/key the chain of every other trigger, each chain a list of action
// dictionaries linked through "Next". Links are always indirect references.
// Also the trigger numbering of the Actions page and the flattened list of
// an owner's actions.

#include <set>
#include <vector>

#include "engine/core/CFX_ByteString.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;

namespace actions {

// Trigger index of the Actions page (0 up, 1 down, 2 enter, 3 exit, 4 page
// visible, 5 invisible, 6 open, 7 close, 8 focus, 9 blur) to the key: pages
// and bookmarks (bPageForm) use "O"/"C" for open/close, annotations
// "PO"/"PC". Any other index is "U".
CFX_ByteString MapTriggerToKey(int nTrigger, bool bPageForm);
// The reverse; -1 for keys outside the table.
int MapKeyToTrigger(const CFX_ByteString& key);
// Page kind 1-9 of an engine action type; -1 for types that are not listed.
int MapActionTypeToKind(int nActionType);

// The next action of an action (the first when "Next" is an array).
CPDF_Dictionary* NextOf(CPDF_Dictionary* pAction);

// Appends (or, without bAppend, puts in front) a new action to the trigger's
// chain; the action it was linked after, or null when it became the first.
CPDF_Dictionary* AddActionToTrigger(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, const CFX_ByteString& key,
                                    CPDF_Dictionary* pAction, bool bAppend);
void InsertActionAfter(CPDF_Document* pDoc, CPDF_Dictionary* pAfter, CPDF_Dictionary* pAction);
// B directly follows A; afterwards A follows B.
void SwapActionWithNext(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, CPDF_Dictionary* pParent, CPDF_Dictionary* pA,
                        CPDF_Dictionary* pB);
// Takes X out of its chain (its followers stay in the chain when
// bKeepFollowers); X keeps its own "Next" for an undo.
void UnlinkAction(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, CPDF_Dictionary* pParent, CPDF_Dictionary* pAction,
                  bool bKeepFollowers);
// A bookmark's "Dest" becomes "A" = a GoTo action with a copy of it; the
// new action, or null without "Dest".
CPDF_Dictionary* ConvertBookmarkDest(CPDF_Document* pDoc, CPDF_Dictionary* pBookmark);

// One listed action: its trigger index, the action and the action whose
// "Next" holds it (null for the first of a trigger).
struct ListedAction {
  int trigger;
  CPDF_Dictionary* pAction;
  CPDF_Dictionary* pParent;
};
// Appends the followers of `pAction` depth first, each at most once.
void FlattenActionChain(CPDF_Dictionary* pAction, int nTrigger, std::vector<ListedAction>& out,
                        std::set<CPDF_Dictionary*>& visited);
// Every action of an owner: its "AA" entries in order, then "A"; for a link
// with "Dest" and no "A" the destination is turned into a GoTo action first
// (bConvertDest).
std::vector<ListedAction> ListOwnerActions(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, bool bConvertDest);

}  // namespace actions
