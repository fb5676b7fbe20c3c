#pragma once

// Flattens pages of a source document into pages of another document whose
// whole visible content is two form XObjects: "F" holds the page's own
// content, "FFT<n>" the normal appearances of its drawable annotations,
// placed where the annotations lie. Everything the new page reaches is
// imported into the destination with new object numbers, so the page no
// longer depends on the source document.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Object.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Stream;

// Asked between pages of a run: Yield lets the user interface breathe,
// IsCancelled stops the run.
class IPE_FlatProgressSink {
 public:
  virtual ~IPE_FlatProgressSink() = default;
  virtual void Yield() {}
  virtual BOOL IsCancelled() { return FALSE; }
};

// Called after each page with the percentage done (0-100).
using FlatProgressProc = void (*)(IPE_FlatProgressSink* pSink, int percent);

// One page of a run.
struct FlatPageEntry {
  int pageIndex = 0;
  CPDF_Document* pSource = nullptr;
  // Every entry of the page dictionary cloned without following references.
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> pPageCopy;
  // The drawable annotations, in /Annots order (objects of the source or of
  // the page copy).
  std::vector<CPDF_Dictionary*> annotations;
};

class CPE_FlatBasic {
 public:
  CPE_FlatBasic();
  virtual ~CPE_FlatBasic();
  CPE_FlatBasic(const CPE_FlatBasic&) = delete;
  CPE_FlatBasic& operator=(const CPE_FlatBasic&) = delete;

  // Pages first..last (1-based, inclusive, either order; 0 for either takes
  // every page) appended to pDest. 0 for a source without pages or a range
  // outside it, and when cancelled.
  virtual int FlattenPages(CPDF_Document* pSource, CPDF_Document* pDest, int first, int last);
  // The same range flattened into a new document (with the source's XMP
  // metadata) written to `path`; 1 only when the run succeeded and the file
  // was written.
  virtual int FlattenPagesToFile(CPDF_Document* pSource, const CFX_WideString& path, int first, int last);
  // The page of the 0-based index appended to pDest; 0 when the source has no
  // such page. (Every run is 0 when a page's content decodes to more than
  // kMaxDecodedSourceStream.)
  virtual int FlattenPage(int pageIndex, CPDF_Document* pSource, CPDF_Document* pDest);
  virtual void SetProgress(FlatProgressProc proc, IPE_FlatProgressSink* pSink);

  // A copy of pObj (null for null) whose references lead to copies of their
  // objects in pDest, each source object copied once per run ("Parent"
  // entries left out, stream data decoded unless an image filter is left).
  // The caller owns the result.
  CPDF_Object* ImportObject(const CPDF_Object* pObj, CPDF_Document* pDest);

  // (a, d, e, f) of the matrix that puts an appearance with box `box` and
  // matrix `matrix` onto the annotation rectangle `rect`.
  static void AppearanceMatrix(const CFX_FloatRect& rect, const CFX_FloatRect& box, const CFX_Matrix& matrix,
                               float* a, float* d, float* e, float* f);

 private:
  BOOL BuildEntries(CPDF_Document* pSource, int first, int last);
  int RunEntries(CPDF_Document* pDest, int first, int last);
  void FlattenEntry(FlatPageEntry* pEntry, CPDF_Document* pDest);
  void CollectAnnotations(FlatPageEntry* pEntry);
  void FlattenAnnotations(FlatPageEntry* pEntry, CPDF_Document* pDest, CPDF_Dictionary* pAnnotResources,
                          CPDF_Stream* pAnnotForm);
  // A new stream with the source's data, decoded unless an image filter is
  // left (*pEncoded then TRUE: the bytes keep their filters).
  CPDF_Stream* ImportStream(const CPDF_Stream* pSource, BOOL* pEncoded);

  std::vector<std::unique_ptr<FlatPageEntry>> m_Entries;
  FlatProgressProc m_pProgress = nullptr;
  IPE_FlatProgressSink* m_pSink = nullptr;
  // Source object number -> number of its copy in the destination, for the
  // current run.
  std::unordered_map<DWORD, DWORD> m_ImportedObjectMap;
  // A page of the run whose content decodes to more than a source may.
  bool m_bContentTooLarge = false;
};
