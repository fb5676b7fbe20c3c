#pragma once

// The undo step of an edit made in a comment's popup note: a reply created
// (kind 0) or deleted with its thread (kind 1), a text edited (kind 2), a
// colour reset (kind 3). The reply thread is kept as a tree of dictionaries
// (with the reply's place among its siblings), so that undo puts every
// reply back where it was; the comments are found again by dictionary each
// time the step runs.

#include <memory>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "platform/win_window_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_WideString.h"

class CPDE_MarkupAnnot;
class CPDF_Dictionary;
class CReader_Annot;

class CPDE_MarkupAnnotPopupReplyUndoItem : public IPDE_UndoItem {
 public:
  // A node of the captured reply thread.
  struct Node {
    CPDF_Dictionary* pDict = nullptr;
    int nFlags = 0;  // the reply's "F" before it was removed
    std::vector<std::unique_ptr<Node>> children;
  };

  CPDE_MarkupAnnotPopupReplyUndoItem(CReader_Annot* pAnnot, IPDE_PageView* pPageView);

  void SetCreateKind() { m_nKind = 0; }
  void SetDeleteKind() { m_nKind = 1; }
  void SetColors(COLORREF oldColor, COLORREF newColor) {
    m_nKind = 3;
    m_OldColor = oldColor;
    m_NewColor = newColor;
  }
  void SetRichTexts(const CFX_WideString& oldRich, const CFX_WideString& newRich) {
    m_nKind = 2;
    m_OldRich = oldRich;
    m_NewRich = newRich;
  }
  void SetContentsTexts(const CFX_WideString& oldText, const CFX_WideString& newText) {
    m_OldText = oldText;
    m_NewText = newText;
  }
  void SetDates(const CPDE_DateTime& oldDate, const CPDE_DateTime& newDate) {
    m_OldDate = oldDate;
    m_NewDate = newDate;
    m_bDates = 1;
  }

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override;

  int GetKind() const { return m_nKind; }
  const Node* GetReplyNode() const { return m_pReply.get(); }

 private:
  void CaptureChildren(Node* pNode, std::vector<CPDF_Dictionary*>& seen);
  CPDE_MarkupAnnot* GetTopComment(CPDF_Dictionary* pDict);
  void RemoveReplyTree();
  void RestoreReplyTree();
  void RecreateTree(CPDE_MarkupAnnot* pParent, const Node* pNode, int depth);
  void Apply(int bUndo);
  // After a note edit was set or taken back: the note items of the thread's
  // popup (updateNote), the comment's listener, the document's flag.
  template <typename Fn>
  void Finish(CPDE_MarkupAnnot* pTarget, Fn updateNote);
  void RefreshNotes(CPDE_MarkupAnnot* pTop);

  int m_nKind = -1;
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  IPDE_PEPage* m_pPage = nullptr;
  // The replied-to comment of the reply (null when nothing was captured:
  // the item is about the comment itself).
  CPDF_Dictionary* m_pParentDict = nullptr;
  std::unique_ptr<Node> m_pReply;
  CPDF_Dictionary* m_pPrevDict = nullptr;
  COLORREF m_OldColor = 0;
  COLORREF m_NewColor = 0;
  CFX_WideString m_OldRich;
  CFX_WideString m_NewRich;
  CFX_WideString m_OldText;
  CFX_WideString m_NewText;
  int m_bDates = 0;
  CPDE_DateTime m_OldDate;
  CPDE_DateTime m_NewDate;
};
