#pragma once

// The common body of the Actions page's back-ends: reads the actions of the
// selected owners per trigger, moves, deletes, adds and edits them through
// the shared dialogs, each change recorded for undo. The three back-ends
// (annotations, bookmarks, pages) say which owners are selected, which
// triggers apply and how trigger keys are written.

#include <map>
#include <vector>

#include "api/IGlobalWnd.h"
#include "api/IPDE_AnnotActPageHandler.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CPDF_Object;
class IPDE_App;
class IPDE_PEDocument;
class IPropertyBox;
class IRP_PropertySource;
class IPDE_UndoItem;

class CPDE_PageActHandler : public IPDE_AnnotActPageHandler, public IGW_GotoPageView_Notify {
 public:
  CPDE_PageActHandler(IPDE_App* pApp, int nOwnerKind) : m_pApp(pApp), m_nOwnerKind(nOwnerKind) {}
  ~CPDE_PageActHandler() override;

  void SetTarget(IPropertyBox* pBox) override { m_pBox = pBox; }
  int IsActionTypeAvailable(int nKind) override { return nKind >= 1 && nKind <= 9; }
  void LoadActions(std::vector<ActionListEntry*>& entries) override;
  int AddAction(ActionListEntry* pEntry) override { return RunActionDialog(pEntry); }
  int EditAction(ActionListEntry* pEntry) override { return RunActionDialog(pEntry); }
  void MoveActionUp(ActionListEntry* pA, ActionListEntry* pB) override { Move(pA, pB, 1); }
  void MoveActionDown(ActionListEntry* pA, ActionListEntry* pB) override { Move(pA, pB, 0); }
  void DeleteAction(ActionListEntry* pEntry) override;
  int ApplyActions(int bOK, void* pRequest, IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                   const PDE_DestInfo& dest) override;

  // IGW_GotoPageView_Notify: the go-to view's answer to a request.
  void OnSetDestination(int bSet, uint32_t callerValue, IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                        const PDE_DestInfo& dest) override;

  // The dialog flow of adding and editing: nonzero when something was
  // written (a go-to writes later, in ApplyActions).
  int RunActionDialog(ActionListEntry* pEntry);

  // The description lines of an action (the Actions page's tree).
  static std::vector<CFX_WideString> BuildActionDescription(IPDE_PEDocument* pDoc, CPDF_Dictionary* pAction);
  // The lines of a destination in this document.
  static std::vector<CFX_WideString> DestinationLines(IPDE_PEDocument* pDoc, CPDF_Object* pDest);

 protected:
  // The source of the owner kind, its document and the selected owners
  // (every selected annotation; the first bookmark; the one page).
  IRP_PropertySource* Source();
  IPDE_PEDocument* Document();
  virtual std::vector<CPDF_Dictionary*> Owners() = 0;
  // Page and bookmark keys use "O"/"C" for page open and close.
  bool PageForm() const { return m_nOwnerKind != 0; }
  CFX_ByteString KeyOf(int nTrigger) const;
  // The listed actions of one owner.
  virtual void ListActions(CPDF_Dictionary* pOwner, std::vector<ActionListEntry*>& out);
  // The page view the go-to view starts from.
  virtual IPDE_PageView* StartPageView();
  // The owner is still part of the document (the go-to view's answer may
  // come after it was deleted).
  virtual bool OwnerInDocument(IPDE_PEDocument* pDoc, CPDF_Dictionary* pOwner) { (void)pDoc; return pOwner != nullptr; }

  IPDE_App* m_pApp;
  int m_nOwnerKind;
  IPropertyBox* m_pBox = nullptr;

 private:
  void Move(ActionListEntry* pA, ActionListEntry* pB, int bUp);
  // Show/hide, submit and reset: the dialogs that pick form fields.
  int RunFormActionDialog(ActionListEntry* pEntry, const std::vector<CPDF_Dictionary*>& owners);
  void BeginGroup(IPDE_PEDocument* pDoc, const CFX_WideString& title);
  void EndGroup(IPDE_PEDocument* pDoc);
  void AddUndo(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem);
  HWND DialogParent();

  std::map<uint32_t, GoToRequest*> m_Requests;
  uint32_t m_nNextRequest = 1;
};
