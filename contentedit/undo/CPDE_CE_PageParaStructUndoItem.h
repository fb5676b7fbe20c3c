#pragma once

// The undo item of a change of the paragraph structure of one page:
// paragraphs added, removed or changed, and the page's chains of linked
// paragraphs, before and after. Undo and Redo end an open paragraph edit of
// the touched paragraphs and bring the page paragraph store (and the page's
// stored layout) to the state of their side.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "engine/core/CFX_WideString.h"
#include "engine/pdf/CPDF_PageObject.h"

class CPDF_PageObject;
class IPDE_App;
class IPDE_PEDocument;
class IPDE_PEPage;

// One change of a page's paragraph structure: 1 a paragraph was created, 3
// one was removed, 12 one was changed; the (object, object index) pairs are
// kept, not read by Undo or Redo.
struct ParaChangeRecord {
  int32_t kind = 12;
  int32_t paraId = -1;
  std::vector<std::pair<CPDF_PageObject*, int32_t>> pairs;
};
using ParaChangeList = std::vector<ParaChangeRecord>;

class CPDE_CE_PageParaStructUndoItem : public IPDE_UndoItem {
 public:
  CPDE_CE_PageParaStructUndoItem(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_PEPage* pPage,
                                 const CFX_WideString& description);
  ~CPDE_CE_PageParaStructUndoItem() override = default;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override { delete this; }

  // With a list: the side's paragraphs become copies of it and its change
  // records the given ones; with null the side is cleared.
  void SetUndoParagraphs(const CE_ParaList* pList, const ParaChangeList& changes);
  void SetRedoParagraphs(const CE_ParaList* pList, const ParaChangeList& changes);
  // The same with exactly one change record of the kind for the id, whose
  // pairs are those of the paragraph with that id in the list.
  void SetUndoChange(const CE_ParaList* pList, int32_t id, int32_t kind);
  void SetRedoChange(const CE_ParaList* pList, int32_t id, int32_t kind);
  void SetLinkLists(const CE_ParaLinkGroups& before, const CE_ParaLinkGroups& after);
  void SetTouchedParagraphIds(std::vector<int32_t> ids) { m_TouchedIds = std::move(ids); }
  // Objects the step's paragraph lists name but no page holds (copies of
  // objects that were not on the page); they live as long as the step.
  void KeepObjects(std::vector<std::unique_ptr<CPDF_PageObject>> objects) {
    for (auto& pObj : objects) m_KeptObjects.push_back(std::move(pObj));
  }
  // Ends an open paragraph edit of the touched paragraphs and of those of
  // the side's change records (before or after).
  void EndEditingOfTouchedParagraphs(int bBefore);

  const CE_ParaList* GetParagraphsBefore() const { return m_pBefore.get(); }
  const CE_ParaList* GetParagraphsAfter() const { return m_pAfter.get(); }
  const ParaChangeList& GetChangesBefore() const { return m_ChangesBefore; }
  const ParaChangeList& GetChangesAfter() const { return m_ChangesAfter; }
  const CE_ParaLinkGroups& GetLinksBefore() const { return m_LinksBefore; }
  const CE_ParaLinkGroups& GetLinksAfter() const { return m_LinksAfter; }
  const std::vector<int32_t>& GetTouchedIds() const { return m_TouchedIds; }
  int GetPageIndex() const { return m_nPageIndex; }

 private:
  void Apply(bool bUndo);
  void EndEditingOfParagraph(int32_t id);
  void RemoveParagraph(int32_t id);
  void RestoreParagraph(CE_ParaList& list, int32_t id);
  void RestoreChangedParagraph(CE_ParaList& list, int32_t id);
  static void SetSide(std::unique_ptr<CE_ParaList>& side, ParaChangeList& sideChanges, const CE_ParaList* pList,
                      const ParaChangeList& changes);

  CFX_WideString m_Description;
  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pDoc;
  int m_nPageIndex = 0;
  std::unique_ptr<CE_ParaList> m_pBefore;
  std::unique_ptr<CE_ParaList> m_pAfter;
  ParaChangeList m_ChangesBefore;
  ParaChangeList m_ChangesAfter;
  CE_ParaLinkGroups m_LinksBefore;
  CE_ParaLinkGroups m_LinksAfter;
  std::vector<int32_t> m_TouchedIds;
  std::vector<std::unique_ptr<CPDF_PageObject>> m_KeptObjects;
};
