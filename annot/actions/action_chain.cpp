/*
 * Reads and rewrites the action chains of an owner dictionary, which start at "A" or at a key of
 * "AA" and run on through "Next". One part maps between trigger numbers, keys, action types and
 * kinds. FlattenActionChain and ListOwnerActions turn chains into flat lists in which each item
 * names its parent. The functions that swap and unlink take that parent back, null standing for
 * the first action, to know which link to change. Links are written as references, so an action
 * gets an object number before anything points to it.
 */
#include "annot/actions/action_chain.h"

#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace actions {

namespace {

// Object number 0 marks a dictionary that is not yet an indirect object and that no reference
// could name.
void MakeIndirect(CPDF_Document* pDoc, CPDF_Dictionary* pDict) {
  if (pDict && pDict->GetObjNum() == 0)
    pDoc->AddIndirectObject(pDict);
}

void SetRef(CPDF_Document* pDoc, CPDF_Dictionary* pHolder, const char* key, CPDF_Dictionary* pTarget) {
  MakeIndirect(pDoc, pTarget);
  pHolder->SetAtReference(key, pDoc, pTarget->GetObjNum());
}

// Sets the first "A" or "AA" entry that names `pOld` to `pNew`, or removes
// it when `pNew` is null.
void ReplaceInOwner(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, CPDF_Dictionary* pOld, CPDF_Dictionary* pNew) {
  if (pOwner->GetDict("A") == pOld) {
    if (pNew)
      SetRef(pDoc, pOwner, "A", pNew);
    else
      pOwner->RemoveAt("A");
  }
  CPDF_Dictionary* pAA = pOwner->GetDict("AA");
  if (!pAA)
    return;
  FX_POSITION pos = pAA->GetStartPos();
  while (pos) {
    CFX_ByteString key;
    CPDF_Object* pValue = pAA->GetNextElement(pos, key);
    if (pValue && pValue->GetDict() == pOld) {
      if (pNew)
        SetRef(pDoc, pAA, key.c_str(), pNew);
      else
        pAA->RemoveAt(key.c_str());
      // An "AA" left empty goes, as it was before its first action.
      if (pAA->GetCount() == 0)
        pOwner->RemoveAt("AA");
      return;
    }
  }
}

}  // namespace

CFX_ByteString MapTriggerToKey(int nTrigger, bool bPageForm) {
  switch (nTrigger) {
    case 1: return "D";
    case 2: return "E";
    case 3: return "X";
    case 4: return "PV";
    case 5: return "PI";
    // Pages and bookmarks write 6 and 7 as "O" and "C", annotations as "PO" and "PC";
    // MapKeyToTrigger reads both forms.
    case 6: return bPageForm ? "O" : "PO";
    case 7: return bPageForm ? "C" : "PC";
    case 8: return "Fo";
    case 9: return "Bl";
    default: return "U";
  }
}

int MapKeyToTrigger(const CFX_ByteString& key) {
  static const struct {
    const char* key;
    int trigger;
  } kKeys[] = {{"E", 2}, {"X", 3}, {"D", 1}, {"U", 0}, {"Fo", 8}, {"Bl", 9}, {"PO", 6},
               {"O", 6}, {"PC", 7}, {"C", 7}, {"PV", 4}, {"PI", 5}};
  for (const auto& entry : kKeys) {
    if (key == entry.key)
      return entry.trigger;
  }
  return -1;
}

int MapActionTypeToKind(int nType) {
  switch (nType) {
    case CPDF_Action::GoTo:
    case CPDF_Action::GoToR:
    case CPDF_Action::GoToE: return 1;
    case CPDF_Action::Launch: return 2;
    case CPDF_Action::URI: return 3;
    case CPDF_Action::Hide: return 4;
    case CPDF_Action::Named: return 5;
    case CPDF_Action::SubmitForm: return 6;
    case CPDF_Action::ResetForm: return 7;
    case CPDF_Action::ImportData: return 8;
    case CPDF_Action::JavaScript: return 9;
    default: return -1;
  }
}

CPDF_Dictionary* NextOf(CPDF_Dictionary* pAction) {
  CPDF_Object* pNext = pAction ? pAction->GetElementValue("Next") : nullptr;
  if (!pNext)
    return nullptr;
  if (CPDF_Array* pArray = pNext->AsArray())
    return pArray->GetDict(0);
  return pNext->AsDictionary();
}

// Returns the action the new one was hung behind, or null when it became the first. Appending D to
// A, B, C returns C; without bAppend D takes the owner's link and its "Next" becomes A.
CPDF_Dictionary* AddActionToTrigger(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, const CFX_ByteString& key,
                                    CPDF_Dictionary* pAction, bool bAppend) {
  MakeIndirect(pDoc, pAction);
  CPDF_Dictionary* pHolder = pOwner;
  CFX_ByteString entry = "A";
  CPDF_Dictionary* pAA = pOwner->GetDict("AA");
  // Mouse up goes to "A" unless "AA" already has a "U", which is then extended; each other key
  // goes to "AA".
  if (!(key == "U" && !(pAA && pAA->KeyExist("U")))) {
    if (!pAA) {
      pAA = new CPDF_Dictionary;
      pAA->SetAtReference(key.c_str(), pDoc, pAction->GetObjNum());
      SetRef(pDoc, pOwner, "AA", pAA);
      return nullptr;
    }
    pHolder = pAA;
    entry = key;
  }
  CPDF_Dictionary* pFirst = pHolder->GetDict(entry.c_str());
  if (!pFirst) {
    SetRef(pDoc, pHolder, entry.c_str(), pAction);
    return nullptr;
  }
  if (!bAppend) {
    SetRef(pDoc, pHolder, entry.c_str(), pAction);
    SetRef(pDoc, pAction, "Next", pFirst);
    return nullptr;
  }
  // Chains in a file can loop; a repeated action ends the search, so with A, B and back to A the
  // last one is B.
  std::set<CPDF_Dictionary*> seen{pFirst};
  CPDF_Dictionary* pLast = pFirst;
  while (CPDF_Dictionary* pNext = pLast->GetDict("Next")) {
    if (!seen.insert(pNext).second)
      break;
    pLast = pNext;
  }
  SetRef(pDoc, pLast, "Next", pAction);
  return pLast;
}

void InsertActionAfter(CPDF_Document* pDoc, CPDF_Dictionary* pAfter, CPDF_Dictionary* pAction) {
  MakeIndirect(pDoc, pAction);
  // The follower is read before "Next" is overwritten: A, C with B put after A becomes A, B, C.
  CPDF_Dictionary* pFollower = pAfter->GetDict("Next");
  SetRef(pDoc, pAfter, "Next", pAction);
  if (pFollower && pFollower != pAction)
    SetRef(pDoc, pAction, "Next", pFollower);
}

// Turns P, A, B, C into P, B, A, C. pB has to be the direct follower of pA, and pParent null when
// pA comes first.
void SwapActionWithNext(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, CPDF_Dictionary* pParent, CPDF_Dictionary* pA,
                        CPDF_Dictionary* pB) {
  if (pParent)
    SetRef(pDoc, pParent, "Next", pB);
  else
    ReplaceInOwner(pDoc, pOwner, pA, pB);
  // Has to be read before pB is pointed at pA, or C would be lost. If pB led back to pA, the link
  // is dropped so that no loop of two remains.
  CPDF_Dictionary* pAfter = NextOf(pB);
  SetRef(pDoc, pB, "Next", pA);
  if (pAfter && pAfter != pA)
    SetRef(pDoc, pA, "Next", pAfter);
  else
    pA->RemoveAt("Next");
}

void UnlinkAction(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, CPDF_Dictionary* pParent, CPDF_Dictionary* pAction,
                  bool bKeepFollowers) {
  // P, A, C becomes P, C with bKeepFollowers; without it C goes along with A.
  CPDF_Dictionary* pFollower = bKeepFollowers ? NextOf(pAction) : nullptr;
  if (pParent) {
    if (pFollower)
      SetRef(pDoc, pParent, "Next", pFollower);
    else
      pParent->RemoveAt("Next");
    return;
  }
  ReplaceInOwner(pDoc, pOwner, pAction, pFollower);
}

CPDF_Dictionary* ConvertBookmarkDest(CPDF_Document* pDoc, CPDF_Dictionary* pBookmark) {
  CPDF_Object* pDest = pBookmark ? pBookmark->GetElementValue("Dest") : nullptr;
  if (!pDest)
    return nullptr;
  CPDF_Action action = CPDF_Action::CreateAction(pDoc, CPDF_Action::GoTo);
  CPDF_Dictionary* pAction = action.GetDict();
  // The destination is cloned because "Dest", which holds the original, is removed below.
  pAction->SetAt("D", pDest->Clone(FALSE));
  SetRef(pDoc, pBookmark, "A", pAction);
  pBookmark->RemoveAt("Dest");
  return pAction;
}

// Leaves out pAction itself, which the caller lists and puts in visited beforehand.
void FlattenActionChain(CPDF_Dictionary* pAction, int nTrigger, std::vector<ListedAction>& out,
                        std::set<CPDF_Dictionary*>& visited) {
  // Depth first over "Next" (a dictionary or an array up to its first
  // element that is none), without recursion.
  auto subs = [](CPDF_Dictionary* p) {
    std::vector<CPDF_Dictionary*> list;
    CPDF_Object* pNext = p->GetElementValue("Next");
    if (CPDF_Dictionary* pDict = pNext ? pNext->AsDictionary() : nullptr) {
      list.push_back(pDict);
    } else if (CPDF_Array* pArray = pNext ? pNext->AsArray() : nullptr) {
      for (DWORD i = 0; i < pArray->GetCount() && pArray->GetDict(i); ++i)
        list.push_back(pArray->GetDict(i));
    }
    return list;
  };
  std::vector<std::pair<CPDF_Dictionary*, std::vector<CPDF_Dictionary*>>> stack;
  stack.push_back({pAction, subs(pAction)});
  std::vector<size_t> index{0};
  while (!stack.empty()) {
    auto& [pParent, list] = stack.back();
    size_t& i = index.back();
    // An action seen before ends its list, which keeps a looping chain from running for ever.
    if (i >= list.size() || visited.count(list[i])) {
      stack.pop_back();
      index.pop_back();
      continue;
    }
    // i is moved on before the push, because growing the vectors may move what i and list refer
    // to.
    CPDF_Dictionary* pSub = list[i++];
    visited.insert(pSub);
    out.push_back({nTrigger, pSub, pParent});
    stack.push_back({pSub, subs(pSub)});
    index.push_back(0);
  }
}

std::vector<ListedAction> ListOwnerActions(CPDF_Document* pDoc, CPDF_Dictionary* pOwner, bool bConvertDest) {
  std::vector<ListedAction> out;
  if (!pOwner)
    return out;
  if (CPDF_Dictionary* pAA = pOwner->GetDict("AA")) {
    FX_POSITION pos = pAA->GetStartPos();
    while (pos) {
      CFX_ByteString key;
      CPDF_Object* pValue = pAA->GetNextElement(pos, key);
      CPDF_Dictionary* pAction = pValue ? pValue->AsDictionary() : nullptr;
      if (pValue && !pAction && pValue->GetDirect())
        pAction = pValue->GetDirect()->AsDictionary();
      if (!pAction)
        continue;
      const int trigger = MapKeyToTrigger(key);
      out.push_back({trigger, pAction, nullptr});
      // Each key starts with its own set, so an action shared by two triggers is listed under
      // both.
      std::set<CPDF_Dictionary*> visited{pAction};
      FlattenActionChain(pAction, trigger, out, visited);
    }
  }
  CPDF_Dictionary* pA = pOwner->GetDict("A");
  // With bConvertDest the listing also writes: a link's "Dest" becomes a go-to action under "A" in
  // the document.
  if (!pA && bConvertDest && pOwner->KeyExist("Dest") && pOwner->GetString("Subtype") == "Link")
    pA = ConvertBookmarkDest(pDoc, pOwner);
  if (pA) {
    out.push_back({0, pA, nullptr});
    std::set<CPDF_Dictionary*> visited{pA};
    FlattenActionChain(pA, 0, out, visited);
  }
  return out;
}

}  // namespace actions
