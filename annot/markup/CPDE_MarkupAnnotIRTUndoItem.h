#pragma once

// The undo step of a note that refers to another comment through "IRT" (a
// reply or a state note) being added (kind 0) or removed (kind 1), with one
// child step per note that refers to it in turn. Each keeps the note's
// dictionary, page and "M" at the time it was made.

#include <memory>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"

class CPDF_Dictionary;
class CReader_Annot;

class CPDE_MarkupAnnotIRTUndoItem : public IPDE_UndoItem {
 public:
  CPDE_MarkupAnnotIRTUndoItem(CReader_Annot* pNote, int nKind);
  ~CPDE_MarkupAnnotIRTUndoItem() override;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return CFX_WideString(); }
  void Release() override;

  int CountChildren() const { return static_cast<int>(m_Children.size()); }

 private:
  // The children are built over the notes that refer to pNote; `seen`
  // stops at a note met before, so a loop of "IRT" links ends.
  CPDE_MarkupAnnotIRTUndoItem(CReader_Annot* pNote, int nKind, std::vector<CPDF_Dictionary*>& seen);
  void Build(CReader_Annot* pNote, std::vector<CPDF_Dictionary*>& seen);
  void RestoreNote(int bUndo);
  void RemoveNote(int bUndo);
  void ReplayChildren(int bUndo);

  IPDE_PEPage* m_pPage = nullptr;
  CPDF_Dictionary* m_pNoteDict = nullptr;
  CPDE_DateTime m_SavedDate;
  int m_nKind;
  std::vector<CPDE_MarkupAnnotIRTUndoItem*> m_Children;
};
