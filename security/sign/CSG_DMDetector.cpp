/*
 * Judges what later revisions did to a signed one by holding two documents side by side: the
 * current one from the caller's parser and the signed one, reopened from the leading bytes of the
 * same file. Detect collects the object numbers defined after the signed bytes, drops those
 * without a signed counterpart, and passes each remaining pair to SameObject and, if they differ,
 * to Permitted. Permitted looks up an object's role in the signed document, so m_pSigned and
 * m_Level must be set before it runs. The first change that is not allowed settles the result.
 */
#include "security/sign/CSG_DMDetector.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/pdf_object_text.h"
#include "engine/pdf/pdf_revision_objects.h"
#include "security/sign/signature_verify.h"

namespace {

// Gives the object's written form for comparison; null gives an empty string.
std::string Text(const CPDF_Object* obj) {
  std::string out;
  if (obj) PDF_AppendObjectText(obj, &out, FALSE);
  return out;
}

// Up to n numbers of an array; false when it is not exactly n numbers.
bool Numbers(const CPDF_Object* obj, size_t n, std::vector<double>* out) {
  const CPDF_Array* array = obj && obj->IsArray() ? obj->AsArray() : nullptr;
  if (!array || array->GetCount() != n) return false;
  out->clear();
  for (DWORD i = 0; i < n; ++i) {
    const CPDF_Object* item = array->GetElementValue(i);
    if (!item || !item->IsNumber()) return false;
    out->push_back(item->GetNumber());
  }
  return true;
}

// Indexes b by the size of a, so both must have the same length; the callers ensure this by
// reading both through Numbers with the same count.
bool Near(const std::vector<double>& a, const std::vector<double>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 0.0001) return false;
  return true;
}

bool IsRect(const std::vector<double>& v) { return v[0] < v[2] && v[1] < v[3]; }
bool IsIdentity(const std::vector<double>& v) {
  return v[0] == 1 && v[1] == 0 && v[2] == 0 && v[3] == 1 && v[4] == 0 && v[5] == 0;
}

// Every key of one (but those skipped) is in the other with the same value.
bool KeysAgree(const CPDF_Dictionary* a, const CPDF_Dictionary* b, const std::set<std::string>& skip) {
  // Both directions are walked so that an added key counts as a difference just as a removed or
  // altered one does.
  if (!a || !b) return false;
  for (const CPDF_Dictionary* one : {a, b}) {
    const CPDF_Dictionary* other = one == a ? b : a;
    for (const CFX_ByteString& key : one->GetKeys()) {
      if (skip.count(key.c_str())) continue;
      if (!other->KeyExist(key.AsStringView()) ||
          Text(one->GetElement(key.AsStringView())) != Text(other->GetElement(key.AsStringView())))
        return false;
    }
  }
  return true;
}

// The AP entry may differ, appear or vanish. If just one side has a Names dictionary, it must hold
// AP and nothing else.
bool NamesAgree(const CPDF_Dictionary* s, const CPDF_Dictionary* c) {
  if (!s && !c) return true;
  if (!s || !c) {
    const CPDF_Dictionary* present = s ? s : c;
    return present->GetCount() == 1 && present->KeyExist("AP");
  }
  return KeysAgree(s, c, {"AP"});
}

bool Reaches(const CPDF_Object* from, DWORD num) {
  std::set<DWORD> reached;
  PDF_CollectReachable(from, &reached);
  return reached.count(num) != 0;
}

// `num` is the array itself or reached from it through nested arrays.
bool InArrayTree(const CPDF_Object* array, DWORD num, int depth = 0) {
  // The depth limit ends the recursion when arrays contain each other in a circle.
  if (!array || depth > 32) return false;
  if (array->GetObjNum() == num) return true;
  // A reference counts as the array it names ("/Annots 13 0 R").
  const CPDF_Object* direct = array->GetDirect();
  if (!direct || !direct->IsArray()) return false;
  if (direct->GetObjNum() == num) return true;
  const CPDF_Array* items = direct->AsArray();
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    const CPDF_Object* item = items->GetElementValue(i);
    if (item && item->IsArray() && InArrayTree(item, num, depth + 1)) return true;
  }
  return false;
}

}  // namespace

CSG_DMDetector::~CSG_DMDetector() = default;

bool CSG_DMDetector::SameObject(const CPDF_Object* s, const CPDF_Object* c) {
  // Two missing objects are equal; one missing object is a difference.
  if (!s || !c) return s == c;
  if (s->IsArray()) {
    std::vector<double> sv, cv;
    // Tolerance applies only to proper rectangles: [0 0 100 50] equals [0 0 100 50.00005] but not
    // [0 0 100 50.01]. An array with no width or height falls through to the exact text
    // comparison.
    if (Numbers(s, 4, &sv) && IsRect(sv)) return Numbers(c, 4, &cv) && IsRect(cv) && Near(sv, cv);
    // The identity matrix is left to the text comparison, so a tiny deviation from it counts as a
    // change.
    if (Numbers(s, 6, &sv) && !IsIdentity(sv)) return Numbers(c, 6, &cv) && !IsIdentity(cv) && Near(sv, cv);
    return c->IsArray() && Text(s) == Text(c);
  }
  if (s->IsStream()) {
    if (!c->IsStream() || Text(s->AsStream()->GetDict()) != Text(c->AsStream()->GetDict())) return false;
    CPDF_StreamAcc a, b;
    const BOOL loadedA = a.LoadAllData(s->AsStream());
    const BOOL loadedB = b.LoadAllData(c->AsStream());
    // Two streams that both fail to load are still equal if the data obtained is the same.
    return loadedA == loadedB && a.GetDataVector() == b.GetDataVector();
  }
  return s->GetType() == c->GetType() && Text(s) == Text(c);
}

// Decides by the kind of the current object and its place in the signed document. The order
// matters: pages and the catalog return their own verdict before the wider reachability tests,
// which could otherwise allow them through a link from a field or an annotation.
bool CSG_DMDetector::Permitted(DWORD num, const CPDF_Object* pCurrent, const CPDF_Object* pSigned) {
  if (m_Level == 1) return false;
  CPDF_Document* doc = m_pSigned->GetDocument();
  CPDF_Dictionary* root = doc->GetRoot();
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  const CPDF_Object* fields = form ? form->GetElement("Fields") : nullptr;
  std::vector<CPDF_Dictionary*> pages;
  for (int i = 0; i < doc->GetPageCount(); ++i)
    if (CPDF_Dictionary* page = doc->GetPage(i)) pages.push_back(page);
  auto reachedFromAnnots = [&]() {
    for (CPDF_Dictionary* page : pages)
      if (Reaches(page->GetElement("Annots"), num)) return true;
    return false;
  };
  if (pCurrent->IsArray()) {
    // Level 2 refuses every changed array; above it, an array must belong to a page's Annots or
    // the form's Fields.
    if (m_Level == 2) return false;
    for (CPDF_Dictionary* page : pages)
      if (InArrayTree(page->GetElement("Annots"), num)) return true;
    return fields && InArrayTree(fields, num);
  }
  if (pCurrent->IsDictionary()) {
    const CPDF_Dictionary* current = pCurrent->AsDictionary();
    for (CPDF_Dictionary* page : pages) {
      if (page->GetObjNum() != num) continue;
      // Level 2 allows no change to a page dictionary itself; otherwise only its Annots entry may
      // differ.
      return m_Level != 2 && KeysAgree(pSigned->AsDictionary(), current, {"Annots"});
    }
    if (form && form->GetObjNum() == num) return true;
    if (root && root->GetObjNum() == num) {
      std::set<std::string> skip = {"Metadata", "Version"};
      if (m_Level == 3) skip.insert("AcroForm");
      const CPDF_Dictionary* signedRoot = pSigned->AsDictionary();
      if (KeysAgree(signedRoot, current, skip)) return true;
      if (m_Level != 3) return false;
      skip.insert("Names");
      // KeysAgree rejects a null signedRoot, so it must stand before the GetDict calls in this
      // condition.
      return KeysAgree(signedRoot, current, skip) && NamesAgree(signedRoot->GetDict("Names"), current->GetDict("Names"));
    }
    if (doc->GetInfoObjNum() == num) return true;
    if (fields && Reaches(fields, num)) return true;
    if (form && Reaches(form->GetElement("DR"), num)) return true;
    CPDF_Dictionary* names = root ? root->GetDict("Names") : nullptr;
    if (names) {
      CPDF_Dictionary* ap = names->GetDict("AP");
      if (ap && ap->GetObjNum() == num) return true;
      if (names->GetObjNum() == num && NamesAgree(names, current)) return true;
    }
    return reachedFromAnnots();
  }
  if (pCurrent->IsStream()) {
    // A changed stream is refused only when a signed page reaches it through its Contents or
    // Resources.
    for (CPDF_Dictionary* page : pages)
      if (Reaches(page->GetElement("Contents"), num) || Reaches(page->GetElement("Resources"), num)) return false;
    return true;
  }
  return false;
}

int CSG_DMDetector::Detect(const CPDF_Dictionary& value, FX_FILESIZE signedEnd) {
  if (!m_pParser || !m_pParser->GetDocument()) return 0;
  const std::span<const BYTE> file = m_pParser->GetFileData();
  // With a file of 5000 bytes, a signed end of 6000 gives 4, one of 5000 gives 0 just below, and
  // one of 3000 goes on to the comparison.
  if (signedEnd <= 0 || static_cast<size_t>(signedEnd) > file.size()) return 4;
  if (static_cast<size_t>(signedEnd) == file.size()) return 0;
  // The objects the later revisions define.
  std::set<DWORD> changed;
  if (!PDF_GetObjectsDefinedAfter(m_pParser, signedEnd, &changed)) return 3;
  m_pSigned = PDF_OpenRevisionBytes(m_pParser, file.data(), static_cast<size_t>(signedEnd));
  if (!m_pSigned) return 4;
  CPDF_Document* signedDoc = m_pSigned->GetDocument();
  CPDF_Document* current = m_pParser->GetDocument();
  std::vector<DWORD> pairs;
  for (DWORD num : changed) {
    // An object the signed revision lacks cannot alter what was signed, so it is not paired.
    if (num == signedDoc->GetInfoObjNum() || !signedDoc->GetIndirectObject(num)) continue;  // new, or the Info
    pairs.push_back(num);
  }
  m_Level = GetMDPPermission(value);
  // Starts as permitted and can only worsen to 3, so the pair loop never undoes what the scan for
  // freed objects found.
  int result = 2;
  // Objects of the signed revision that later revisions freed.
  for (DWORD num = 1; num <= signedDoc->GetLastObjNum() && result == 2; ++num)
    if (signedDoc->GetIndirectObject(num) && !current->GetIndirectObject(num)) result = 3;
  for (DWORD num : pairs) {
    const CPDF_Object* s = signedDoc->GetIndirectObject(num);
    const CPDF_Object* c = current->GetIndirectObject(num);
    if (!c) {  // freed since: taken away from the signed revision
      result = 3;
      break;
    }
    if (SameObject(s, c)) continue;
    if (!Permitted(num, c, s)) {
      result = 3;
      break;
    }
  }
  // The signed document goes with its parser; signedDoc must not be used after this.
  m_pSigned.reset();
  // Later bytes that define no object and free none (an update of an empty
  // cross-reference section) leave the signed revision as it was.
  if (result == 2 && changed.empty()) return 0;
  return result;
}

int HasUnsafeSignature(const CPDF_Parser* pParser) { return pParser ? PDF_HasUnsafeSignature(pParser) : 0; }

int CheckRevisionUnsafe(const CPDF_Parser* pParser, const BYTE* pData, size_t size) {
  std::unique_ptr<CPDF_Parser> revision = PDF_OpenRevisionBytes(pParser, pData, size);
  // Keeps an unreadable revision apart from the verdicts 0 and 1.
  if (!revision) return -1;
  return PDF_HasUnsafeSignature(revision.get());
}
