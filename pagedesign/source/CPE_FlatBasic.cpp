#include "pagedesign/source/CPE_FlatBasic.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "engine/core/CFX_ByteString.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/pdf_filters.h"
#include "pagedesign/source/source_page_import.h"

namespace {

constexpr DWORD kHiddenFlags = 0x23;  // Invisible, Hidden, NoView

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  return n > 0 ? std::string(buf, std::min<size_t>(n, sizeof(buf) - 1)) : std::string();
}

void AppendData(CPDF_Stream* pStream, const std::string& text) {
  std::vector<BYTE> data = pStream->GetMemoryData();
  data.insert(data.end(), text.begin(), text.end());
  pStream->SetData(data.data(), static_cast<DWORD>(data.size()));
}

CFX_FloatRect NormalizedRect(CFX_FloatRect rect) {
  rect.Normalize();
  return rect;
}

bool HasImageFilter(const CPDF_Stream* pStream) {
  CPDF_Object* pFilter = pStream->GetDict() ? pStream->GetDict()->GetElementValue("Filter") : nullptr;
  if (!pFilter) return false;
  if (pFilter->IsName()) return PDF_IsImageFilter(pFilter->GetString());
  const CPDF_Array* pArray = pFilter->AsArray();
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i)
    if (PDF_IsImageFilter(pArray->GetString(i))) return true;
  return false;
}

bool IsEmptyBox(const CFX_FloatRect& r) { return r.right <= r.left || r.top <= r.bottom; }

// A Caret's appearance drawn in the annotation's own /C colour: the operands
// of the first "RG" give the colour the data use, and every "<c> RG" and
// "<c> rg" with those operands gets the new one.
void RecolourCaret(CPDF_Stream* pStream, const CPDF_Array* pColor) {
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(pStream)) return;
  std::string data(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
  const size_t rg = data.find("RG");
  if (rg == std::string::npos) return;
  size_t begin = rg;
  while (begin > 0) {
    const char c = data[begin - 1];
    if (!((c >= '0' && c <= '9') || c == '.' || c == ' ')) break;
    --begin;
  }
  std::string old = data.substr(begin, rg - begin);
  const size_t first = old.find_first_not_of(' ');
  if (first == std::string::npos) return;
  old = old.substr(first, old.find_last_not_of(' ') - first + 1);
  const std::string colour =
      Format("%.4f %.4f %.4f", pColor->GetNumber(0), pColor->GetNumber(1), pColor->GetNumber(2));
  auto replaceAll = [&data](const std::string& from, const std::string& to) {
    for (size_t at = data.find(from); at != std::string::npos; at = data.find(from, at + to.size()))
      data.replace(at, from.size(), to);
  };
  replaceAll(old + " RG", colour + " RG");
  replaceAll(old + " rg", colour + " rg");
  pStream->SetData(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

}  // namespace

CPE_FlatBasic::CPE_FlatBasic() = default;
CPE_FlatBasic::~CPE_FlatBasic() = default;

void CPE_FlatBasic::SetProgress(FlatProgressProc proc, IPE_FlatProgressSink* pSink) {
  m_pProgress = proc;
  m_pSink = pSink;
}

int CPE_FlatBasic::FlattenPage(int pageIndex, CPDF_Document* pSource, CPDF_Document* pDest) {
  if (!pSource || !pDest || !BuildEntries(pSource, pageIndex, pageIndex) || m_Entries.empty()) return 0;
  return RunEntries(pDest, pageIndex, pageIndex);
}

int CPE_FlatBasic::FlattenPages(CPDF_Document* pSource, CPDF_Document* pDest, int first, int last) {
  if (!pSource || !pDest) return 0;
  const int count = pSource->GetPageCount();
  if (count <= 0 || first < 0 || last < 0 || first > count || last > count) return 0;
  if (first == 0 || last == 0) {
    first = 1;
    last = count;
  }
  const int from = std::min(first, last) - 1, to = std::max(first, last) - 1;
  if (!BuildEntries(pSource, from, to)) return 0;
  return RunEntries(pDest, from, to);
}

int CPE_FlatBasic::FlattenPagesToFile(CPDF_Document* pSource, const CFX_WideString& path, int first,
                                      int last) {
  if (!pSource) return 0;
  CPDF_Document dest;
  if (!dest.CreateNewDoc()) return 0;
  // The source's XMP metadata goes with the pages.
  CPDF_Dictionary* pRoot = pSource->GetRoot();
  CPDF_Object* pMetadata = pRoot ? pRoot->GetElementValue("Metadata") : nullptr;
  if (pMetadata && pMetadata->IsStream()) {
    CPDF_Object* pCopy = ImportObject(pMetadata, &dest);
    if (pCopy) dest.GetRoot()->SetAtReference("Metadata", &dest, dest.AddIndirectObject(pCopy));
  }
  int result = FlattenPages(pSource, &dest, first, last);
  // A refused range never ran, so the metadata's imports are still mapped:
  // they name objects of this document, which goes away here.
  m_ImportedObjectMap.clear();
  if (result && !path.IsEmpty()) {
    // A file that could not be written is a failure, not a flattened file.
    CPDF_Creator creator(&dest);
    if (!creator.Create(path.UTF8Encode().c_str())) result = 0;
  }
  return result;
}

BOOL CPE_FlatBasic::BuildEntries(CPDF_Document* pSource, int first, int last) {
  m_Entries.clear();
  for (int index = first; index <= last; ++index) {
    CPDF_Dictionary* pPage = pSource->GetPage(index);
    if (!pPage) continue;
    auto entry = std::make_unique<FlatPageEntry>();
    entry->pageIndex = index;
    entry->pSource = pSource;
    entry->pPageCopy.reset(static_cast<CPDF_Dictionary*>(pPage->Clone()));
    m_Entries.push_back(std::move(entry));
  }
  return TRUE;
}

int CPE_FlatBasic::RunEntries(CPDF_Document* pDest, int first, int last) {
  const int n = static_cast<int>(m_Entries.size());
  m_bContentTooLarge = false;
  for (int i = 0; i < n; ++i) {
    const int index = first + i;
    if (index > last) break;
    if (m_pSink) {
      m_pSink->Yield();
      if (m_pSink->IsCancelled()) {
        m_ImportedObjectMap.clear();
        return 0;
      }
    }
    for (auto& entry : m_Entries) {
      if (entry->pageIndex == index) {
        FlattenEntry(entry.get(), pDest);
        break;
      }
    }
    int percent = i + 1 == n ? 100 : std::min(100, static_cast<int>(100.0 / n * (i + 1)));
    if (m_pProgress) m_pProgress(m_pSink, percent);
  }
  m_pProgress = nullptr;
  m_pSink = nullptr;
  m_ImportedObjectMap.clear();
  return m_bContentTooLarge ? 0 : 1;
}

void CPE_FlatBasic::CollectAnnotations(FlatPageEntry* pEntry) {
  pEntry->annotations.clear();
  CPDF_Array* pAnnots = pEntry->pPageCopy->GetArray("Annots");
  if (!pAnnots) return;
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    CPDF_Object* pObj = pAnnots->GetElementValue(i);
    CPDF_Dictionary* pAnnot = pObj ? pObj->AsDictionary() : nullptr;
    if (!pAnnot || pAnnot->GetString("Subtype") == "Popup") continue;
    if (static_cast<DWORD>(pAnnot->GetInteger("F", 4)) & kHiddenFlags) continue;
    pEntry->annotations.push_back(pAnnot);
  }
}

void CPE_FlatBasic::FlattenEntry(FlatPageEntry* pEntry, CPDF_Document* pDest) {
  CPDF_Document* pSource = pEntry->pSource;
  CPDF_Dictionary* pSourcePage = pSource->GetPage(pEntry->pageIndex);
  if (!pSourcePage) return;
  CPDF_Page page;
  page.Load(pSource, pSourcePage);
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> pCopy(static_cast<CPDF_Dictionary*>(pSourcePage->Clone()));

  CPDF_Dictionary* pNewPage = pDest->CreateNewPage(pDest->GetPageCount());
  if (!pNewPage) return;
  // Boxes.
  CollectAnnotations(pEntry);
  for (const char* key : {"CropBox", "BleedBox", "TrimBox", "ArtBox", "MediaBox"}) {
    if (CPDF_Object* pBox = pEntry->pPageCopy->GetElementValue(key)) pNewPage->SetAt(key, pBox->Clone(TRUE));
  }
  if (!pNewPage->KeyExist("MediaBox")) {
    CPDF_Dictionary* pRoot = pSource->GetRoot();
    CPDF_Dictionary* pPages = pRoot ? pRoot->GetDict("Pages") : nullptr;
    CFX_FloatRect box = pPages ? pPages->GetRect("MediaBox") : CFX_FloatRect();
    if (IsEmptyBox(box)) box = CFX_FloatRect(0, 0, 612, 792);
    pNewPage->SetAtRect("MediaBox", box);
  }
  pNewPage->SetAtInteger("Rotate", pEntry->pPageCopy->GetInteger("Rotate"));

  // The page's content: the page form, then the annotation form.
  auto* pContent = new CPDF_Stream;
  pNewPage->SetAtReference("Contents", pDest, pDest->AddIndirectObject(pContent));
  const std::string pageLine = Format("q\n/%s Do \nQ", "F");
  pContent->SetData(reinterpret_cast<const BYTE*>(pageLine.data()), static_cast<DWORD>(pageLine.size()));
  auto* pPageResources = new CPDF_Dictionary;
  auto* pXObjects = new CPDF_Dictionary;
  pPageResources->SetAt("XObject", pXObjects);
  pNewPage->SetAt("Resources", pPageResources);

  auto* pPageForm = new CPDF_Stream;
  pXObjects->SetAtReference("F", pDest, pDest->AddIndirectObject(pPageForm));
  CPDF_Dictionary* pFormDict = pPageForm->GetDict();
  pFormDict->SetAtRect("BBox", pNewPage->GetRect("MediaBox"));
  pFormDict->SetAtName("Type", "XObject");
  pFormDict->SetAtName("Subtype", "Form");
  pFormDict->SetAtInteger("FormType", 1);
  CPDF_Object* pResources = pCopy->GetElement("Resources");
  if (!pResources) pResources = page.GetPageAttr("Resources");
  CPDF_Object* pImported = pResources ? ImportObject(pResources, pDest) : nullptr;
  pFormDict->SetAt("Resources", pImported ? pImported : new CPDF_Dictionary);
  if (CPDF_Object* pVP = pCopy->GetElement("VP")) pNewPage->SetAt("VP", ImportObject(pVP, pDest));

  auto* pAnnotForm = new CPDF_Stream;
  pDest->AddIndirectObject(pAnnotForm);

  CPDF_Dictionary* pFormResources = pFormDict->GetDict("Resources");
  CPDF_Dictionary* pFormXObjects = pFormResources ? pFormResources->GetDict("XObject") : nullptr;
  if (pFormResources && !pFormXObjects) {
    pFormXObjects = new CPDF_Dictionary;
    pFormResources->SetAt("XObject", pFormXObjects);
  }
  CFX_ByteString annotFormName;
  if (!pEntry->annotations.empty()) {
    for (int i = 0; i < 100; ++i) {
      annotFormName = CFX_ByteString(Format("FFT%d", i));
      if (!pFormXObjects || !pFormXObjects->KeyExist(annotFormName.c_str())) break;
    }
  }
  std::vector<BYTE> content;
  // Content that decodes to more than a source may fails the run.
  if (JoinPageContents(pCopy.get(), &content) < 0) m_bContentTooLarge = true;
  pPageForm->SetData(content.data(), static_cast<DWORD>(content.size()));

  if (annotFormName.IsEmpty()) return;
  pXObjects->SetAtReference(annotFormName.c_str(), pDest, pAnnotForm->GetObjNum());
  CPDF_Dictionary* pAnnotDict = pAnnotForm->GetDict();
  auto* pAnnotResources = new CPDF_Dictionary;
  pAnnotDict->SetAt("Resources", pAnnotResources);
  pAnnotDict->SetAtName("Type", "XObject");
  pAnnotDict->SetAtName("Subtype", "Form");
  pAnnotDict->SetAtInteger("FormType", 1);
  pAnnotDict->SetAtName("Name", "FRM");
  CFX_FloatRect annotBox = pNewPage->GetRect("CropBox");
  if (IsEmptyBox(annotBox)) annotBox = pNewPage->GetRect("MediaBox");
  pAnnotDict->SetAtRect("BBox", annotBox);
  if (CPDF_Dictionary* pColorSpace = pCopy->GetDict("ColorSpace")) {
    if (CPDF_Object* pImportedCS = ImportObject(pColorSpace, pDest))
      pNewPage->SetAtReference("ColorSpace", pDest, pDest->AddIndirectObject(pImportedCS));
  }
  AppendData(pContent, Format("\nq 1 0 0 1 0 0 cm /%s Do Q", annotFormName.c_str()));
  FlattenAnnotations(pEntry, pDest, pAnnotResources, pAnnotForm);
}

void CPE_FlatBasic::FlattenAnnotations(FlatPageEntry* pEntry, CPDF_Document* pDest,
                                       CPDF_Dictionary* pAnnotResources, CPDF_Stream* pAnnotForm) {
  for (size_t k = 0; k < pEntry->annotations.size(); ++k) {
    CPDF_Dictionary* pAnnot = pEntry->annotations[k];
    const CFX_FloatRect rect = NormalizedRect(pAnnot->GetRect("Rect"));
    const CFX_ByteString state = pAnnot->GetString("AS");
    CPDF_Dictionary* pAP = pAnnot->GetDict("AP");
    if (!pAP) continue;
    CPDF_Object* pNormal = pAP->GetElementValue("N");
    CPDF_Stream* pAppearance = nullptr;
    if (pNormal && pNormal->IsStream()) {
      pAppearance = pNormal->AsStream();
    } else if (pNormal && pNormal->IsDictionary()) {
      CPDF_Dictionary* pStates = pNormal->AsDictionary();
      CPDF_Object* pChosen = nullptr;
      if (!state.IsEmpty()) {
        pChosen = pStates->GetElementValue(state.c_str());
      } else {
        FX_POSITION pos = pStates->GetStartPos();
        CFX_ByteString key;
        CPDF_Object* pFirst = pos ? pStates->GetNextElement(pos, key) : nullptr;
        pChosen = pFirst ? pFirst->GetDirect() : nullptr;
      }
      pAppearance = pChosen ? pChosen->AsStream() : nullptr;
    }
    if (!pAppearance) continue;
    CPDF_Dictionary* pApDict = pAppearance->GetDict();
    const CFX_Matrix matrix = pApDict->GetMatrix("Matrix");
    CFX_FloatRect box;
    if (pApDict->KeyExist("Rect")) box = pApDict->GetRect("Rect");
    else if (pApDict->KeyExist("BBox")) box = pApDict->GetRect("BBox");
    box = NormalizedRect(box);
    if (IsEmptyBox(box)) continue;
    CPDF_Object* pCopy = ImportObject(pAppearance, pDest);
    CPDF_Stream* pCopyStream = pCopy ? pCopy->AsStream() : nullptr;
    if (!pCopyStream) {
      if (pCopy) pCopy->Release();
      continue;
    }
    pCopyStream->GetDict()->SetAtName("Type", "XObject");
    pCopyStream->GetDict()->SetAtName("Subtype", "Form");
    CPDF_Array* pColor = pAnnot->GetArray("C");
    if (pColor && pColor->GetCount() == 3 && pAnnot->GetString("Subtype") == "Caret")
      RecolourCaret(pCopyStream, pColor);
    CPDF_Dictionary* pXObjects = pAnnotResources->GetDict("XObject");
    if (!pXObjects) {
      pXObjects = new CPDF_Dictionary;
      pAnnotResources->SetAt("XObject", pXObjects);
    }
    const std::string name = Format("F%zu", k);
    pXObjects->SetAtReference(name.c_str(), pDest, pDest->AddIndirectObject(pCopyStream));
    float a, d, e, f;
    AppearanceMatrix(rect, box, matrix, &a, &d, &e, &f);
    AppendData(pAnnotForm, Format("q %f 0 0 %f %f %f cm /%s Do Q\n", a, d, e, f, name.c_str()));
  }
}

void CPE_FlatBasic::AppearanceMatrix(const CFX_FloatRect& rect, const CFX_FloatRect& box, const CFX_Matrix& m,
                                     float* a, float* d, float* e, float* f) {
  float w = box.right - box.left, h = box.top - box.bottom;
  if (m.a == 0 || m.d == 0) std::swap(w, h);
  float minX = 0, minY = 0;
  bool first = true;
  for (const auto& [x, y] : {std::pair{box.left, box.bottom}, std::pair{box.left, box.top},
                             std::pair{box.right, box.bottom}, std::pair{box.right, box.top}}) {
    const float tx = m.a * x + m.c * y + m.e, ty = m.b * x + m.d * y + m.f;
    if (first || tx < minX) minX = tx;
    if (first || ty < minY) minY = ty;
    first = false;
  }
  *a = (rect.right - rect.left) / w;
  *d = (rect.top - rect.bottom) / h;
  *e = rect.left - minX * *a;
  *f = rect.bottom - minY * *d;
}

CPDF_Stream* CPE_FlatBasic::ImportStream(const CPDF_Stream* pSource, BOOL* pEncoded) {
  auto* pStream = new CPDF_Stream;
  *pEncoded = FALSE;
  std::vector<BYTE> data;
  if (!HasImageFilter(pSource) && ReadDecodedData(pSource, kMaxDecodedSourceStream, &data) == 1) {
    pStream->SetData(data.data(), static_cast<DWORD>(data.size()));
    return pStream;
  }
  // An image filter stays (and so do the others before it), and data that
  // do not decode, or decode to too much, stay as they are: the bytes keep
  // every filter they were stored with.
  std::vector<BYTE> raw;
  pSource->GetRawData(&raw);
  pStream->SetData(raw.data(), static_cast<DWORD>(raw.size()), TRUE);
  *pEncoded = TRUE;
  return pStream;
}

CPDF_Object* CPE_FlatBasic::ImportObject(const CPDF_Object* pObj, CPDF_Document* pDest) {
  if (!pObj) return nullptr;
  // Containers are made empty and filled from a work list, and indirect
  // objects are entered in the map before their own references are
  // followed: long reference chains and deep nesting never deepen the stack,
  // and a cycle ends at the copy already made.
  struct Pending {
    const CPDF_Object* pSource;
    CPDF_Object* pCopy;
  };
  std::vector<Pending> work;
  std::unordered_set<const CPDF_Object*> encodedCopies;
  auto shellOf = [&](const CPDF_Object* pSource) -> CPDF_Object* {
    switch (pSource->GetType()) {
      case PDFOBJ_DICTIONARY: return new CPDF_Dictionary;
      case PDFOBJ_ARRAY: return new CPDF_Array;
      case PDFOBJ_STREAM: {
        BOOL encoded = FALSE;
        CPDF_Stream* pStream = ImportStream(pSource->AsStream(), &encoded);
        if (encoded) encodedCopies.insert(pStream);
        return pStream;
      }
      case PDFOBJ_REFERENCE: return new CPDF_Reference(nullptr, 0);
      default: return pSource->Clone();
    }
  };
  auto importNumber = [&](const CPDF_Reference* pRef) -> DWORD {
    const DWORD source = pRef->GetRefObjNum();
    auto it = m_ImportedObjectMap.find(source);
    if (it != m_ImportedObjectMap.end()) return it->second;
    const CPDF_Object* pTarget = pRef->GetTarget();
    if (!pTarget) return 0;
    CPDF_Object* pCopy = shellOf(pTarget);
    const DWORD number = pDest->AddIndirectObject(pCopy);
    m_ImportedObjectMap[source] = number;
    work.push_back({pTarget, pCopy});
    return number;
  };
  auto copyOf = [&](const CPDF_Object* pSource) -> CPDF_Object* {
    if (pSource->IsReference()) {
      const DWORD number = importNumber(pSource->AsReference());
      if (!number) return new CPDF_Null;
      return new CPDF_Reference(pDest, number);
    }
    CPDF_Object* pCopy = shellOf(pSource);
    if (pSource->IsDictionary() || pSource->IsArray() || pSource->IsStream()) work.push_back({pSource, pCopy});
    return pCopy;
  };
  CPDF_Object* pResult = copyOf(pObj);
  while (!work.empty()) {
    const Pending item = work.back();
    work.pop_back();
    switch (item.pSource->GetType()) {
      case PDFOBJ_ARRAY: {
        const CPDF_Array* pArray = item.pSource->AsArray();
        for (DWORD i = 0; i < pArray->GetCount(); ++i)
          if (CPDF_Object* pElem = pArray->GetElement(i)) item.pCopy->AsArray()->Add(copyOf(pElem));
        break;
      }
      case PDFOBJ_DICTIONARY:
      case PDFOBJ_STREAM: {
        const CPDF_Dictionary* pDict = item.pSource->GetDict();
        CPDF_Dictionary* pOut = item.pCopy->GetDict();
        const BOOL stream = item.pSource->IsStream();
        const BOOL encoded = stream && encodedCopies.count(item.pCopy);
        FX_POSITION pos = pDict ? pDict->GetStartPos() : nullptr;
        while (pos) {
          CFX_ByteString key;
          CPDF_Object* pValue = pDict->GetNextElement(pos, key);
          if (!pValue || key == "Parent") continue;
          // The copy's data decide its length and, once decoded, its filters.
          if (stream && (key == "Length" || (!encoded && (key == "Filter" || key == "DecodeParms")))) continue;
          pOut->SetAt(key.AsStringView(), copyOf(pValue));
        }
        if (stream) {
          CPDF_Stream* pCopyStream = item.pCopy->AsStream();
          const std::vector<BYTE> data = pCopyStream->GetMemoryData();
          pCopyStream->SetData(data.data(), static_cast<DWORD>(data.size()), encoded);
        }
        break;
      }
      case PDFOBJ_REFERENCE: {
        const DWORD number = importNumber(item.pSource->AsReference());
        item.pCopy->AsReference()->SetRef(pDest, number);
        break;
      }
      default:
        break;
    }
  }
  return pResult;
}
