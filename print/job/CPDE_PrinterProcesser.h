#pragma once

// The source of one printed document: the engine document (a view's, or a
// file it opened itself), its page sizes, rotations and the paper chosen per
// page, and the pages loaded for printing (a cache that the job loop frees
// once no later entry needs a page).

#include <map>
#include <memory>
#include <vector>

#include "api/IReader_PrintEventHandler.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_AnnotDisplayList;
class CPDF_Document;
class CPDF_Page;
class CPDF_Parser;
class IReader_PrintEventHandler;
class IReader_PrintProvider;

class CPDE_PrinterProcesser {
 public:
  CPDE_PrinterProcesser();
  // A document someone else keeps (a view's); path names it for labels.
  CPDE_PrinterProcesser(CPDF_Document* pDoc, const CFX_WideString& path, IReader_PrintProvider* pProvider = nullptr);
  ~CPDE_PrinterProcesser();
  CPDE_PrinterProcesser(const CPDE_PrinterProcesser&) = delete;
  CPDE_PrinterProcesser& operator=(const CPDE_PrinterProcesser&) = delete;

  // Opens a PDF file as the document; 0 on failure, after telling the user
  // why. A file that asks for a password is opened a second time with the
  // given one; when that fails too the user is told once.
  int OpenFile(const CFX_WideString& path, const CFX_ByteString& password);
  // Prints someone else's document (a view's) under the title; 0 for none
  // or for a document without pages.
  int AttachDocument(CPDF_Document* pDoc, const CFX_WideString& title, IReader_PrintProvider* pProvider);
  // Empties the source: no document, no pages, no provider.
  void Close();
  CPDF_Document* GetDocument() const { return m_pDoc; }
  const CFX_WideString& GetFilePath() const { return m_Path; }
  int GetPageCount() const { return static_cast<int>(m_Sizes.size()); }
  IReader_PrintProvider* GetProvider() const { return m_pProvider; }
  void SetProvider(IReader_PrintProvider* pProvider) { m_pProvider = pProvider; }
  // The document's own answer: its permissions allow printing (bit value
  // 4), or there is no document to refuse it.
  int CanPrint() const;

  int IsDynamicXFA() const;
  int IsStaticXFA() const;
  // Null here: nothing to drain.
  void* GetXFANotificationSource() const { return nullptr; }
  void DrainXFANotifications() {}

  // Width and height in points as shown (rotation and user unit applied);
  // 0 for a missing page.
  float GetPageWidth(int pageIndex) const;
  float GetPageHeight(int pageIndex) const;
  int GetPageRotate(int pageIndex) const;
  int GetPagePaper(int pageIndex) const;
  void SetPagePaper(int pageIndex, int paper);
  // Every page chooses its paper again.
  void ResetPaperTable();

  // The loaded page (cached); null when it cannot be loaded. The caller
  // holds the document's lock.
  CPDF_Page* LoadPage(int pageIndex);
  int IsPageCached(int pageIndex) const { return m_Cache.count(pageIndex) ? 1 : 0; }
  int ReleasePage(int pageIndex);
  void ClearPageCache();
  void ResetPageCache() { ClearPageCache(); }
  // Whether a print event handler's overlays were added to the loaded page.
  int GetOverlaysAdded(int pageIndex) const;
  void SetOverlaysAdded(int pageIndex);
  // A print event handler's overlay items of a loaded page, drawn over it
  // while it prints; they go with the page's cache entry.
  void AddTextOverlay(int pageIndex, const PDE_PrintOverlayItem& item);
  void AddImageOverlay(int pageIndex, const PDE_PrintOverlayItem& item);
  const std::vector<PDE_PrintOverlayItem>* GetOverlays(int pageIndex) const;
  int formsFresh = 0;
  // 1 in the main source of a batch job.
  void SetBatch(int bBatch) { m_nBatch = bBatch; }
  int GetBatch() const { return m_nBatch; }

  // The first print event handler of the provider that claims the document
  // (looked up once).
  IReader_PrintEventHandler* FindClaimingHandler();

 private:
  struct PageInfo {
    float width = 0;
    float height = 0;
    int rotate = 0;
  };
  struct CachedPage {
    std::unique_ptr<CPDF_Page> page;
    int overlaysAdded = 0;
    std::vector<PDE_PrintOverlayItem> overlays;
  };
  void FillPageTables();

  std::unique_ptr<CPDF_Parser> m_pParser;
  CPDF_Document* m_pDoc = nullptr;
  CFX_WideString m_Path;
  IReader_PrintProvider* m_pProvider = nullptr;
  std::vector<PageInfo> m_Sizes;
  std::vector<int> m_Papers;
  std::map<int, CachedPage> m_Cache;
  int m_nBatch = 0;
  bool m_bClaimLooked = false;
  IReader_PrintEventHandler* m_pClaiming = nullptr;
};
