#pragma once

// The undo steps of one paragraph edit run. Typing, format and frame steps
// point to the run's live edits, so they are only valid while the run lasts:
// every step the run puts on a document's undo stack is listed here, leaves
// the list when the undo service releases it, and is taken off the stack
// when the run ends. A step whose run has ended does nothing.
//
// Groups of run steps (one Edit-menu step for a command) are the run's own
// group items, so the run knows each of them for as long as it lives.

#include <memory>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;
class IPDE_PEDocument;

// The run's steps that stand on the undo stack itself.
struct CE_RunUndoList {
  std::vector<IPDE_UndoItem*> items;
};

// A step of a run: it leaves the run's list when it is released.
class CE_RunUndoMember {
 public:
  void JoinRun(const std::shared_ptr<CE_RunUndoList>& pRun) { m_pRun = pRun; }
  // The step stands on the stack: listed until released.
  void ListIn(const std::shared_ptr<CE_RunUndoList>& pRun, IPDE_UndoItem* pSelf);
  bool IsRunAlive() const { return !m_pRun.expired(); }

 protected:
  ~CE_RunUndoMember() = default;
  void LeaveRun(IPDE_UndoItem* pSelf);

 private:
  std::weak_ptr<CE_RunUndoList> m_pRun;
};

// Steps taken together: undone last to first, redone first to last.
class CE_RunUndoGroup : public IPDE_UndoItem, public CE_RunUndoMember {
 public:
  explicit CE_RunUndoGroup(const CFX_WideString& description) : m_Description(description) {}
  ~CE_RunUndoGroup() override;
  CE_RunUndoGroup(const CE_RunUndoGroup&) = delete;
  CE_RunUndoGroup& operator=(const CE_RunUndoGroup&) = delete;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override;

  void Add(IPDE_UndoItem* pItem) { m_Children.push_back(pItem); }
  int CountChildren() const { return static_cast<int>(m_Children.size()); }

 private:
  CFX_WideString m_Description;
  std::vector<IPDE_UndoItem*> m_Children;
};

// What a run does with its steps: puts them on the document's stack (or
// into the open group) and takes them off again.
class CE_RunUndo {
 public:
  CE_RunUndo() : m_pList(std::make_shared<CE_RunUndoList>()) {}
  ~CE_RunUndo();
  CE_RunUndo(const CE_RunUndo&) = delete;
  CE_RunUndo& operator=(const CE_RunUndo&) = delete;

  // Takes the step: into the open group, else onto the document's stack.
  void Push(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem, CE_RunUndoMember* pMember);
  // Groups nest; the outermost end puts a group that holds steps on the
  // stack (an empty one is dropped). The group being filled, or null.
  CE_RunUndoGroup* BeginGroup(const CFX_WideString& description);
  void EndGroup(IPDE_App* pApp, IPDE_PEDocument* pDoc);
  // Takes every listed step off the document's stack.
  void RemoveAll(IPDE_App* pApp, IPDE_PEDocument* pDoc);
  const std::vector<IPDE_UndoItem*>& GetItems() const { return m_pList->items; }
  const std::shared_ptr<CE_RunUndoList>& GetList() const { return m_pList; }

 private:
  std::shared_ptr<CE_RunUndoList> m_pList;
  CE_RunUndoGroup* m_pGroup = nullptr;
  int m_nDepth = 0;
};
