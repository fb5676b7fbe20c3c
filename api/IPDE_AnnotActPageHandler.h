#pragma once

// An action-editing back-end of the Actions property page: reads the actions
// of the selected annotations, bookmarks or pages per trigger and writes the
// user's changes. Registered per owner kind (0 annotations, 1 bookmarks,
// 2 pages) with IPDE_Annot::RegisterActPageHandler.

#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class IPropertyBox;
struct PDE_DestInfo;

// One line of the Actions page's list.
struct ActionListEntry {
  int trigger = 0;  // 0 released, 1 pressed, 2 enter, 3 leave, 4-5 page (in)visible, 6-7 page open/close, 8-9 focus
  int kind = 0;     // 1-9; 0 for a merged entry or a whole trigger
  std::vector<CFX_WideString> description;
  CPDF_Dictionary* pParentAction = nullptr;
  CPDF_Dictionary* pAction = nullptr;
  int actionType = 0;  // the engine's action type
};

// What a back-end hands the go-to-page view and gets back in ApplyActions:
// the owners (the selected annotations' dictionaries, or the one bookmark or
// page), the trigger, the kind and the action edited (null when adding).
struct GoToRequest {
  IPDE_PEDocument* pDoc = nullptr;
  std::vector<CPDF_Dictionary*> owners;
  int trigger = 0;
  int kind = 1;
  CPDF_Dictionary* pAction = nullptr;
};

class IPDE_AnnotActPageHandler {
 public:
  virtual ~IPDE_AnnotActPageHandler() = default;
  virtual void SetTarget(IPropertyBox* pBox) { (void)pBox; }
  virtual int IsTriggerAvailable(int nTrigger) { (void)nTrigger; return 0; }
  virtual int IsActionTypeAvailable(int nKind) { return nKind != 0; }
  // Appends the entries of the current selection.
  virtual void LoadActions(std::vector<ActionListEntry*>& entries) { (void)entries; }
  // Adds an action of the entry's trigger and kind (its action null):
  // nonzero when something was written.
  virtual int AddAction(ActionListEntry* pEntry) { (void)pEntry; return 0; }
  // B directly follows A; the two change places.
  virtual void MoveActionUp(ActionListEntry* pA, ActionListEntry* pB) { (void)pA; (void)pB; }
  virtual void MoveActionDown(ActionListEntry* pA, ActionListEntry* pB) { (void)pA; (void)pB; }
  virtual int EditAction(ActionListEntry* pEntry) { (void)pEntry; return 0; }
  virtual void DeleteAction(ActionListEntry* pEntry) { (void)pEntry; }
  // The go-to view's answer to a request the back-end made (bOK 0 on Cancel).
  virtual int ApplyActions(int bOK, void* pRequest, IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                           const PDE_DestInfo& dest) {
    (void)bOK; (void)pRequest; (void)pDoc; (void)pPageView; (void)dest;
    return 0;
  }
};
