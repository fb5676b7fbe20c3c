#pragma once

// The ordered list of page objects of a page or a form XObject, with stable
// positions (a position stays valid while other objects come and go), and
// the content parsing that fills it.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/CFX_PtrList.h"
#include "engine/core/IFX_Pause.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_PageObject;
class CPDF_Stream;
class CPDF_StreamContentParser;
struct CPDF_AllStates;

// Parse states.
#define CONTENT_NOT_PARSED 0
#define CONTENT_PARSING 1
#define CONTENT_PARSED 2

class CPDF_PageObjectHolder {
 public:
  CPDF_PageObjectHolder();
  virtual ~CPDF_PageObjectHolder();
  CPDF_PageObjectHolder(const CPDF_PageObjectHolder&) = delete;
  CPDF_PageObjectHolder& operator=(const CPDF_PageObjectHolder&) = delete;

  virtual BOOL IsForm() const { return FALSE; }
  CPDF_Document* GetDocument() const { return m_pDocument; }
  // The page dictionary, or the form stream's dictionary.
  CPDF_Dictionary* GetFormDict() const { return m_pFormDict; }
  CPDF_Dictionary* GetResources() const { return m_pResources; }
  void SetResources(CPDF_Dictionary* pResources) { m_pResources = pResources; }

  // Walking: pos = GetFirstObjectPosition(); while (pos) obj = GetNextObject(pos);
  // Every reader and writer of the list makes the objects of content kept
  // for later (DeferParseData) first.
  FX_POSITION GetFirstObjectPosition() const {
    EnsureObjects();
    return m_ObjectList.GetHeadPosition();
  }
  FX_POSITION GetLastObjectPosition() const {
    EnsureObjects();
    return m_ObjectList.GetTailPosition();
  }
  CPDF_PageObject* GetNextObject(FX_POSITION& pos) const;
  CPDF_PageObject* GetPrevObject(FX_POSITION& pos) const;
  CPDF_PageObject* GetObjectAt(FX_POSITION pos) const;
  int CountObjects() const {
    EnsureObjects();
    return m_ObjectList.GetCount();
  }
  // -1 / null when not found or out of range.
  int GetObjectIndex(const CPDF_PageObject* pObj) const;
  int GetObjectIndexByPos(FX_POSITION pos) const;
  FX_POSITION GetObjectPosByIndex(int index) const;
  CPDF_PageObject* GetObjectByIndex(int index) const;
  FX_POSITION FindObject(const CPDF_PageObject* pObj) const;

  // Insertion takes ownership and returns the new object's position.
  // InsertObject with a null position inserts at the head.
  FX_POSITION InsertObject(FX_POSITION posAfter, CPDF_PageObject* pObj);
  FX_POSITION InsertObjectAtHead(CPDF_PageObject* pObj);
  FX_POSITION AppendObject(CPDF_PageObject* pObj);
  // Removes and deletes the object at pos.
  void RemoveObject(FX_POSITION pos);
  // Removes the object at pos and hands it to the caller.
  CPDF_PageObject* DetachObject(FX_POSITION pos);
  // Moves the object at pos right after the object at posAfter (to the head
  // when posAfter is null); returns its new position.
  FX_POSITION MoveObjectAfter(FX_POSITION pos, FX_POSITION posAfter);
  // Deletes every object.
  void ClearObjects();
  // Deletes every object and any parse under way: the content counts as
  // not parsed, so the next parse reads it afresh.
  void ReleaseContent();
  // About how many bytes the objects hold (their points, character codes
  // and positions, the objects of their forms), for memory budgets; the
  // kept bytes while the content waits to be parsed (it is not parsed for
  // this).
  size_t EstimateMemory() const;
  // Union of the objects' boxes (empty when there are none).
  CFX_FloatRect CalcBoundingBox() const;

  // Content kept by DeferParseData counts as parsed.
  int GetParseState() const { return m_ParseState; }
  BOOL IsParsed() const { return m_ParseState == CONTENT_PARSED; }
  // Parses further; returns the parse state. pPause is asked between steps.
  int ContinueParse(IFX_Pause* pPause);
  // Percentage of the content bytes parsed so far.
  int EstimateParseProgress() const;
  // Background transparency found while parsing (soft masks, alpha, blend).
  BOOL m_Transparency = FALSE;

  // What one parse of a page (its contents and every form it runs, each
  // time it runs) may read: decoded bytes (the time to decode them), bytes
  // kept once runs of white space are cut short (the memory) and page
  // objects made (each costs some hundred bytes; a page of millions of them
  // cannot be shown or edited usefully). Past any of them the rest is left
  // out and the parse counts as cut.
  // The decoded bytes are capped further by the document's size (see
  // CPDF_Document::GetContentByteCap).
  static constexpr uint64_t kMaxContentBytes = 1024u * 1024 * 1024;
  static constexpr uint64_t kMaxKeptContentBytes = 64u * 1024 * 1024;
  static constexpr uint64_t kMaxPageObjects = 300000;
  struct ContentBudget {
    uint64_t decodedLeft = kMaxContentBytes;
    uint64_t keptLeft = kMaxKeptContentBytes;
    bool cut = false;
    bool capped = false;   // decodedLeft holds the document's cap already
    bool leftOut = false;  // a content stream that cannot hold operators was left out
  };
  // Whether the last parse left content out (the page is damaged: what it
  // shows is what came before the cut, and none of the streams left out).
  BOOL IsContentCut() const {
    EnsureObjects();
    return m_Budget.cut || m_Budget.leftOut ? TRUE : FALSE;
  }
  // Whether content bytes wait to be parsed into objects (see DeferParseData).
  bool HasDeferredContent() const { return m_bDeferred; }
  // Whether the parse was deferred with the content still unread (DeferParse).
  bool HasUnreadContent() const { return m_bDeferred && m_bDeferredRead; }

  // The budget of the parse running on this thread (its outermost holder's:
  // a form met by a page's parse takes from the page's), or this holder's
  // own when none runs.
  ContentBudget* GetContentBudget();
  // Counts one more page object against that parse; false (and the parse
  // marked cut) once it has made kMaxPageObjects.
  bool ChargeObject();

 protected:
  // Starts this holder's own budget afresh (or as a read left it).
  void ResetContentBudget(const ContentBudget& budget) {
    m_Budget = budget;
    m_ObjectsMade = 0;
  }
  void ResetContentBudget() { ResetContentBudget(ContentBudget()); }
  // The holder whose parse runs on this thread (the outermost one); null
  // outside a parse.
  static CPDF_PageObjectHolder* ParsingHolder();

  // Starts a parse of the given content bytes; objects are cleared.
  void StartParseData(std::vector<BYTE> data, const CFX_Matrix& initialCTM,
                      const CPDF_AllStates* pStates, int level, std::set<const CPDF_Stream*>* pChain);
  // Keeps the content bytes (read with the given budget) of a page and
  // counts the content as parsed; the objects are made from them (at once,
  // as ParseContentData does) when anything first reads or changes the
  // list. Objects present are cleared. Drawing does not need the objects
  // (it runs the recordings), so a page only looked at is never parsed.
  void DeferParseData(std::vector<BYTE> data, const ContentBudget& budget);
  // The same without the bytes: they are read (ReadDeferredContent) only
  // when the objects are first needed, so a page that is only drawn holds
  // none of its content.
  void DeferParse();
  // Reads the content of a parse deferred by DeferParse, with the budget
  // the read left; the holder itself has nothing to read.
  virtual void ReadDeferredContent(std::vector<BYTE>* pData, ContentBudget* pBudget) {
    (void)pData;
    (void)pBudget;
  }
  // Makes the objects of deferred content now.
  void EnsureObjects() const {
    if (m_bDeferred) const_cast<CPDF_PageObjectHolder*>(this)->ParseDeferred();
  }

  CPDF_Document* m_pDocument = nullptr;
  CPDF_Dictionary* m_pFormDict = nullptr;
  CPDF_Dictionary* m_pResources = nullptr;
  CPDF_Dictionary* m_pPageResources = nullptr;
  int m_ParseState = CONTENT_NOT_PARSED;
  std::unique_ptr<CPDF_StreamContentParser> m_pParser;
  // Form streams on the way from the page to this holder (cycle guard).
  std::set<const CPDF_Stream*> m_ParseChain;
  // What this holder's parse (when it is the outermost) may still read.
  ContentBudget m_Budget;
  uint64_t m_ObjectsMade = 0;

 private:
  void ParseDeferred();

  CFX_PtrList m_ObjectList;
  // Content bytes waiting to be parsed, with what their read left of the
  // budget.
  bool m_bDeferred = false;
  // Deferred by DeferParse: the bytes are still in the document.
  bool m_bDeferredRead = false;
  std::vector<BYTE> m_DeferredData;
  ContentBudget m_DeferredBudget;
};
