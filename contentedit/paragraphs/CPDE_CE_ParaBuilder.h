#pragma once

// The paragraphs of a page for content editing. A PDF page holds no
// paragraphs, only text objects, so the builder decides once per page which
// text objects form which paragraph: the rectangles of edited paragraphs
// stored with the page ("xmlParaInfo"), the text blocks of the page's line
// builder, and every text object left over as a paragraph of its own.
// Lists are cached per document and page until a page or document is
// forgotten; every change made by content editing goes through the
// operations here, which keep the stored rectangles and the chains of
// linked paragraphs ("xmlParaLinks") in step.
//
// Rectangles are page space (left, right, bottom, top). Paragraph ids are
// unique within the builder; -1 means none.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Page;
class CPDF_PageObject;
class IPDE_PEDocument;
class IPDE_PEPage;

// One paragraph. The three vectors have the same length; an object may be
// null after a rebind found no text object at its index.
struct CE_ParaInfo {
  CFX_FloatRect rect;
  std::vector<CPDF_PageObject*> objects;
  std::vector<FX_POSITION> positions;  // in the page's object list
  std::vector<int32_t> indices;        // zero-based, every object counts
  int32_t id = -1;
};
using CE_ParaList = std::vector<CE_ParaInfo>;

// A page whose list is asked for, and where the list goes.
struct CE_PageParasRequest {
  IPDE_PEDocument* document = nullptr;
  IPDE_PEPage* page = nullptr;
  CE_ParaList** out = nullptr;
};

// A paragraph picked by hit testing, with the frames an edit moves.
struct CE_ParaTarget {
  IPDE_PEPage* page = nullptr;
  CE_ParaInfo para;
  CFX_FloatRect frame;
  CFX_FloatRect previousFrame;
};

// One member of a chain of linked paragraphs (all members of a chain lie on
// one page).
struct CE_ParaLinkItem {
  IPDE_PEPage* page = nullptr;
  int pageIndex = 0;
  CFX_FloatRect rect;
};
using CE_ParaLinkGroup = std::vector<CE_ParaLinkItem>;
using CE_ParaLinkGroups = std::vector<CE_ParaLinkGroup>;
// Paragraph id to rectangle, one map per link group.
using CE_LinkIdMap = std::map<int32_t, CFX_FloatRect>;

class CPDE_CE_ParaBuilder {
 public:
  CPDE_CE_ParaBuilder() = default;
  // Forgets every document still cached.
  ~CPDE_CE_ParaBuilder();
  CPDE_CE_ParaBuilder(const CPDE_CE_ParaBuilder&) = delete;
  CPDE_CE_ParaBuilder& operator=(const CPDE_CE_ParaBuilder&) = delete;

  // The cached list of the page, or null; builds nothing.
  CE_ParaList* FindPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage);
  // The cached list, built and cached first when there is none. The cache
  // owns it. A page without an engine page gets an empty list.
  void GetPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int nUnused, CE_ParaList** ppOut);
  CE_ParaList* GetPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage);
  // The same for a request: its out pointer is cleared, then set to the
  // page's list (built when needed).
  void GetPageParasTo(const CE_PageParasRequest& request);

  // Puts a list in the cache: a null list changes nothing (1). For a page
  // without entry the copy of the list is cached (bCopy) or the cache takes
  // the given list itself; for a page with one the list is appended (bMerge)
  // or replaces the cached content. 1 when the page has an entry now.
  int SetPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int bMerge, CE_ParaList* pList, int bCopy);
  void ForgetPage(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage);
  void ForgetDocument(IPDE_PEDocument* pDoc);
  // Copies the page's list (built first with bBuild) into out; 1 when there
  // was a list.
  int CopyPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaList& out, int bBuild);

  // Appends a copy (with a new id written into para first, bNewId) and,
  // with bStoreRect, stores its rectangle unless stored already. 1.
  int AddPara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaInfo& para, int bNewId, int bStoreRect);
  // Removes the first paragraph of the list with the id, with its stored
  // rectangles and link members (a chain left with one member goes); 0
  // when no paragraph has the id.
  int RemovePara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int32_t id, CE_ParaList& list);
  // RemovePara on the cached list; 0 without one.
  int RemoveParaById(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int32_t id);
  // Every paragraph with the id moves its stored rectangle and link members
  // to the new rectangle and becomes a copy of para.
  void UpdatePara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const CE_ParaInfo& para);

  // The smallest paragraph (height plus width, as whole numbers; the first
  // on a tie) whose rectangle holds the point; 0 when none.
  int HitTestPara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int nUnused, const CFX_PointF& point,
                  CE_ParaInfo** ppOut);
  // The paragraphs to open for a press at the point: the whole chain (in
  // chain order) when a linked member is under it, else the hit paragraph.
  // Returns the number of targets in out.
  int HitTestParaTargets(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int nUnused, const CFX_PointF& point,
                         std::vector<CE_ParaTarget>& out);

  // The id counter's next value (the first id is 1).
  int32_t NewId();
  int32_t GetIdCounter() const { return m_nIdCounter; }

  // The build steps, in their order.
  void SeedStoredRects(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaList& list);
  void AddAnalyserBlocks(const std::vector<CFX_FloatRect>& blocks, bool bOverlapTest, CE_ParaList& list);
  void AssignTextObjects(CPDF_Page* pPage, CE_ParaList& list);
  // For each paragraph first..end-1 with a tall initial or with lines
  // beside one: its position goes to removals and its pieces (ids -1) to
  // added.
  void SplitParas(IPDE_PEPage* pPage, CE_ParaList& list, int first, int end, std::vector<int>& removals,
                  CE_ParaList& added);

 private:
  using PageMap = std::map<IPDE_PEPage*, std::unique_ptr<CE_ParaList>>;
  void Build(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaList** ppOut);

  std::map<IPDE_PEDocument*, std::unique_ptr<PageMap>> m_Cache;
  int32_t m_nIdCounter = 0;
};

// The id after counter: counter + 1, or 0 where that would be -1.
int32_t NextParaId(int32_t counter);

// The page's link groups, each member carrying the page; with bValidate
// members outside the page box and groups left empty are removed (and the
// groups written back when anything went).
void LoadParaLinks(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaLinkGroups& groups, int bValidate);
// The groups as the page's stored form (rectangles only).
ParaLinkList LinkGroupsToStored(const CE_ParaLinkGroups& groups);
// The first stored group with a member whose rectangle holds the point; 0
// when none.
int FindLinkGroupAt(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const CFX_PointF& point, CE_ParaLinkGroup& out);
// Moves stored rectangles and link members equal to the old paragraph's
// rectangle to the new one's.
void ReplaceParaRect(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const CE_ParaInfo& oldPara,
                     const CE_ParaInfo& newPara);
void LinkGroupsToIdMaps(const std::map<IPDE_PEPage*, CE_ParaList*>& pages, const CE_ParaLinkGroups& groups,
                        std::vector<CE_LinkIdMap>& out);
int FindLinkedParaRect(const std::vector<CE_LinkIdMap>& maps, int32_t id, CFX_FloatRect* pRect);
// The id of the first paragraph whose rectangle is within 0.5 of rect; -1.
int32_t FindParaIdByRect(const CE_ParaList& list, const CFX_FloatRect& rect);
int32_t FindParaIdByObject(const CE_ParaList& list, const CPDF_PageObject* pObj);
int SameParaId(int32_t a, int32_t b);
void GetParaFromList(const CE_ParaList& list, int32_t id, CE_ParaInfo& out);
void ReplaceParaInList(CE_ParaList& list, const CE_ParaInfo& para, int32_t id);
void CopyParaList(const CE_ParaList& source, CE_ParaList& dest);
// Objects and indices again from the stored list positions.
void RebindParaObjectsByPosition(CPDF_Page* pPage, CE_ParaList& list);
// For the paragraph with the id: objects and positions again from the
// stored indices (a slot whose index holds no text object gets null).
void RebindParaObjectsByIndex(CPDF_Page* pPage, int32_t id, CE_ParaList& list);
bool IsLinkMemberRect(const CE_ParaLinkGroups& groups, const CFX_FloatRect& rect);
bool IsParaEmpty(const CE_ParaInfo& para);
// The union of the object boxes (zeros without objects), replacing the
// rectangle or, with bGrow, united with it.
void ComputeParaRect(CE_ParaInfo& para, int bGrow);
