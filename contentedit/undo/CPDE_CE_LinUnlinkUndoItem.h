/*
 * Undo and Redo run the same Apply and differ only in the links and rectangles they pass. Both
 * sides must therefore be filled through the setters before the step is used.
 */
#pragma once

// Linking or unlinking paragraphs: a page's chains of linked paragraphs
// ("xmlParaLinks") and, optionally, the stored paragraph rectangles of pages
// ("xmlParaInfo"), before and after.

#include <map>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "engine/core/CFX_WideString.h"

class IPDE_App;
class IPDE_Module;
class IPDE_PEDocument;
class IPDE_PEPage;

using CE_PageRectMap = std::map<IPDE_PEPage*, std::vector<CFX_FloatRect>>;

class CPDE_CE_LinUnlinkUndoItem : public IPDE_UndoItem {
 public:
  // Only the document is kept; the other arguments have no effect.
  CPDE_CE_LinUnlinkUndoItem(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_Module* pModule, int nKind, int nReserved);

  void Undo() override { Apply(m_LinksBefore, m_RectsBefore); }
  void Redo() override { Apply(m_LinksAfter, m_RectsAfter); }
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override { delete this; }

  // Also sets the page index that both Undo and Redo use; SetRedoState takes no page.
  void SetUndoState(IPDE_PEPage* pPage, const CE_ParaLinkGroups& links, const CE_PageRectMap* pRects);
  void SetRedoState(const CE_ParaLinkGroups& links, const CE_PageRectMap* pRects);

  const CE_ParaLinkGroups& GetLinksBefore() const { return m_LinksBefore; }
  const CE_ParaLinkGroups& GetLinksAfter() const { return m_LinksAfter; }

 private:
  void Apply(const CE_ParaLinkGroups& links, const CE_PageRectMap& rects);

  CFX_WideString m_Description;
  IPDE_PEDocument* m_pDoc;
  int m_nPageIndex = 0;
  CE_ParaLinkGroups m_LinksBefore;
  CE_ParaLinkGroups m_LinksAfter;
  // The keys are page pointers the item does not own. Apply follows them, so the pages must still
  // exist when the step runs.
  CE_PageRectMap m_RectsBefore;
  CE_PageRectMap m_RectsAfter;
};
