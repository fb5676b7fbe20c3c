/*
 * Keeps an owned list of page objects and fills it from content bytes in one of two ways.
 * StartParseData sets up a parser that ContinueParse drives, in steps if a pause is given;
 * DeferParseData and DeferParse only note the content, and ParseDeferred later runs the same two
 * calls in one go. Methods that need the objects call EnsureObjects first, while those given a
 * position work on the list as it stands. Nested forms parsed on the same thread draw on the
 * budget of the outermost holder.
 */
#include "engine/pdf/CPDF_PageObjectHolder.h"

#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_StreamContentParser.h"
#include "engine/pdf/CPDF_TextObject.h"

CPDF_PageObjectHolder::CPDF_PageObjectHolder() = default;

CPDF_PageObjectHolder::~CPDF_PageObjectHolder() {
  // The parser was given a pointer to this holder, so it goes before the objects do.
  m_pParser.reset();
  ClearObjects();
}

CPDF_PageObject* CPDF_PageObjectHolder::GetNextObject(FX_POSITION& pos) const {
  return pos ? static_cast<CPDF_PageObject*>(m_ObjectList.GetNext(pos)) : nullptr;
}

CPDF_PageObject* CPDF_PageObjectHolder::GetPrevObject(FX_POSITION& pos) const {
  return pos ? static_cast<CPDF_PageObject*>(m_ObjectList.GetPrev(pos)) : nullptr;
}

CPDF_PageObject* CPDF_PageObjectHolder::GetObjectAt(FX_POSITION pos) const {
  return pos ? static_cast<CPDF_PageObject*>(m_ObjectList.GetAt(pos)) : nullptr;
}

int CPDF_PageObjectHolder::GetObjectIndex(const CPDF_PageObject* pObj) const {
  EnsureObjects();
  int index = 0;
  FX_POSITION pos = m_ObjectList.GetHeadPosition();
  while (pos) {
    // GetNext returns the object at pos and moves pos on, so index still belongs to the object
    // compared: a match on the third object returns 2.
    if (m_ObjectList.GetNext(pos) == pObj) return index;
    ++index;
  }
  return -1;
}

int CPDF_PageObjectHolder::GetObjectIndexByPos(FX_POSITION target) const {
  if (!target) return -1;
  int index = 0;
  FX_POSITION pos = m_ObjectList.GetHeadPosition();
  while (pos) {
    if (pos == target) return index;
    m_ObjectList.GetNext(pos);
    ++index;
  }
  return -1;
}

FX_POSITION CPDF_PageObjectHolder::GetObjectPosByIndex(int index) const {
  // An index out of range becomes a null position, which GetObjectByIndex in turn passes on as a
  // null object.
  if (index < 0 || index >= CountObjects()) return nullptr;
  return m_ObjectList.FindIndex(index);
}

CPDF_PageObject* CPDF_PageObjectHolder::GetObjectByIndex(int index) const {
  return GetObjectAt(GetObjectPosByIndex(index));
}

FX_POSITION CPDF_PageObjectHolder::FindObject(const CPDF_PageObject* pObj) const {
  EnsureObjects();
  return pObj ? m_ObjectList.Find(const_cast<CPDF_PageObject*>(pObj)) : nullptr;
}

FX_POSITION CPDF_PageObjectHolder::InsertObject(FX_POSITION posAfter, CPDF_PageObject* pObj) {
  if (!pObj) return nullptr;
  EnsureObjects();
  // A null posAfter means the front of the list, so MoveObjectAfter(pos, nullptr) makes the object
  // the first one.
  if (!posAfter) return m_ObjectList.AddHead(pObj);
  return m_ObjectList.InsertAfter(posAfter, pObj);
}

FX_POSITION CPDF_PageObjectHolder::InsertObjectAtHead(CPDF_PageObject* pObj) {
  EnsureObjects();
  return pObj ? m_ObjectList.AddHead(pObj) : nullptr;
}

FX_POSITION CPDF_PageObjectHolder::AppendObject(CPDF_PageObject* pObj) {
  EnsureObjects();
  return pObj ? m_ObjectList.AddTail(pObj) : nullptr;
}

// Deletes the object, whereas DetachObject leaves it to the caller, who then owns it.
void CPDF_PageObjectHolder::RemoveObject(FX_POSITION pos) { delete DetachObject(pos); }

CPDF_PageObject* CPDF_PageObjectHolder::DetachObject(FX_POSITION pos) {
  if (!pos) return nullptr;
  auto* pObj = static_cast<CPDF_PageObject*>(m_ObjectList.GetAt(pos));
  m_ObjectList.RemoveAt(pos);
  return pObj;
}

FX_POSITION CPDF_PageObjectHolder::MoveObjectAfter(FX_POSITION pos, FX_POSITION posAfter) {
  if (!pos) return nullptr;
  // Must come before the detach: posAfter would otherwise name the entry just removed. After a
  // real move the old pos is invalid and callers go on with the returned one.
  if (pos == posAfter) return pos;
  CPDF_PageObject* pObj = DetachObject(pos);
  return InsertObject(posAfter, pObj);
}

void CPDF_PageObjectHolder::ClearObjects() {
  // Deferred content goes unparsed.
  m_bDeferred = false;
  m_bDeferredRead = false;
  // Assigning a new vector gives the memory back, which clear() would not do.
  m_DeferredData = std::vector<BYTE>();
  FX_POSITION pos = m_ObjectList.GetHeadPosition();
  while (pos) delete static_cast<CPDF_PageObject*>(m_ObjectList.GetNext(pos));
  m_ObjectList.RemoveAll();
}

void CPDF_PageObjectHolder::ReleaseContent() {
  m_pParser.reset();
  ClearObjects();
  m_ParseState = CONTENT_NOT_PARSED;
  m_Transparency = FALSE;
}

size_t CPDF_PageObjectHolder::EstimateMemory() const {
  // Counts just the bytes held. EnsureObjects is not called here, so asking for an estimate never
  // sets off the parse.
  if (m_bDeferred) return m_DeferredData.capacity();
  // An object with its list entry and the shares of its states.
  constexpr size_t kPerObject = 192;
  size_t bytes = 0;
  FX_POSITION pos = m_ObjectList.GetHeadPosition();
  while (pos) {
    const auto* pObj = static_cast<const CPDF_PageObject*>(m_ObjectList.GetNext(pos));
    bytes += kPerObject;
    switch (pObj->GetType()) {
      case PDFPAGE_PATH:
        bytes += static_cast<const CPDF_PathObject*>(pObj)->m_Path.GetPointCount() * sizeof(FX_PATHPOINT);
        break;
      case PDFPAGE_TEXT: {
        const auto* pText = static_cast<const CPDF_TextObject*>(pObj);
        bytes += pText->GetCharCodes().size() * sizeof(DWORD) + pText->GetCharPositions().size() * sizeof(float);
        break;
      }
      case PDFPAGE_FORM:
        // A form's own objects are added by recursion, on top of the fixed share of the form
        // object itself.
        if (const CPDF_Form* pForm = static_cast<const CPDF_FormObject*>(pObj)->m_pForm.get())
          bytes += pForm->EstimateMemory();
        break;
      default:
        break;
    }
  }
  return bytes;
}

CFX_FloatRect CPDF_PageObjectHolder::CalcBoundingBox() const {
  EnsureObjects();
  CFX_FloatRect box;
  bool any = false;
  FX_POSITION pos = m_ObjectList.GetHeadPosition();
  while (pos) {
    auto* pObj = static_cast<CPDF_PageObject*>(m_ObjectList.GetNext(pos));
    // The first box replaces the default one instead of being united with it, so the default
    // cannot stretch the result. An empty list returns the default box.
    if (!any) box = pObj->GetRect(); else box.Union(pObj->GetRect());
    any = true;
  }
  return box;
}

void CPDF_PageObjectHolder::StartParseData(std::vector<BYTE> data, const CFX_Matrix& initialCTM,
                                           const CPDF_AllStates* pStates, int level,
                                           std::set<const CPDF_Stream*>* pChain) {
  // Also drops the deferred flags, so the EnsureObjects call in ContinueParse finds nothing left
  // to parse.
  ClearObjects();
  m_pParser = std::make_unique<CPDF_StreamContentParser>(this, initialCTM, pStates, level, pChain);
  m_pParser->SetData(std::move(data));
  m_ParseState = CONTENT_PARSING;
}

namespace {

// The outermost holder parsing on this thread, null between steps. GetContentBudget and
// ChargeObject look here first, so a page and the forms inside it share one allowance.
thread_local CPDF_PageObjectHolder* t_parsingHolder = nullptr;

// Makes the holder the one whose parse runs on this thread, unless one
// runs already (a form met by a page's parse is part of it).
class ParsingScope {
 public:
  explicit ParsingScope(CPDF_PageObjectHolder* pHolder) : m_bOwn(!t_parsingHolder) {
    if (m_bOwn) t_parsingHolder = pHolder;
  }
  ~ParsingScope() {
    // A nested scope leaves the pointer alone, as the outer parse is still running.
    if (m_bOwn) t_parsingHolder = nullptr;
  }

 private:
  bool m_bOwn;
};

}  // namespace

void CPDF_PageObjectHolder::DeferParseData(std::vector<BYTE> data, const ContentBudget& budget) {
  m_pParser.reset();
  ClearObjects();
  m_Transparency = FALSE;
  m_DeferredData = std::move(data);
  m_DeferredBudget = budget;
  // Set after ClearObjects, which resets it. The state reads CONTENT_PARSED from here on although
  // no object exists yet.
  m_bDeferred = true;
  m_ParseState = CONTENT_PARSED;
}

void CPDF_PageObjectHolder::DeferParse() {
  DeferParseData(std::vector<BYTE>(), ContentBudget());
  // Has to follow DeferParseData, whose ClearObjects call would reset the flag.
  m_bDeferredRead = true;
}

void CPDF_PageObjectHolder::ParseDeferred() {
  if (!m_bDeferred) return;
  // The bytes are moved out and the flag is cleared before parsing starts: StartParseData clears
  // the deferred data, and a flag still set would lead ContinueParse back here through
  // EnsureObjects.
  std::vector<BYTE> data = std::move(m_DeferredData);
  m_DeferredData = std::vector<BYTE>();
  m_bDeferred = false;
  if (m_bDeferredRead) {
    m_bDeferredRead = false;
    m_DeferredBudget = ContentBudget();
    ReadDeferredContent(&data, &m_DeferredBudget);
  }
  // As ParseContentData: the forms the parse meets take what is left of
  // the page's budget.
  m_ParseChain.clear();
  ResetContentBudget(m_DeferredBudget);
  StartParseData(std::move(data), CFX_Matrix(), nullptr, 0, &m_ParseChain);
  ContinueParse(nullptr);
}

CPDF_PageObjectHolder* CPDF_PageObjectHolder::ParsingHolder() { return t_parsingHolder; }

CPDF_PageObjectHolder::ContentBudget* CPDF_PageObjectHolder::GetContentBudget() {
  return t_parsingHolder ? &t_parsingHolder->m_Budget : &m_Budget;
}

bool CPDF_PageObjectHolder::ChargeObject() {
  CPDF_PageObjectHolder* pBudget = t_parsingHolder ? t_parsingHolder : this;
  // Once the count reaches kMaxPageObjects, further calls return false without counting, and the
  // budget is marked cut so that the content is known to be incomplete.
  if (pBudget->m_ObjectsMade >= kMaxPageObjects) {
    pBudget->m_Budget.cut = true;
    return false;
  }
  ++pBudget->m_ObjectsMade;
  return true;
}

int CPDF_PageObjectHolder::ContinueParse(IFX_Pause* pPause) {
  EnsureObjects();
  // Without a parse under way this just reports the state, so extra calls after the end do no
  // harm.
  if (m_ParseState != CONTENT_PARSING || !m_pParser) return m_ParseState;
  ParsingScope scope(this);
  if (m_pParser->Continue(pPause)) {
    // Read before the parser is destroyed; the holder's transparency flag is therefore not updated
    // until the last step.
    if (m_pParser->HasTransparency()) m_Transparency = TRUE;
    m_pParser.reset();
    m_ParseState = CONTENT_PARSED;
  }
  return m_ParseState;
}

int CPDF_PageObjectHolder::EstimateParseProgress() const {
  // Deferred content also reports 100, since its state is already CONTENT_PARSED.
  if (m_ParseState == CONTENT_PARSED) return 100;
  if (!m_pParser) return 0;
  return m_pParser->EstimateProgress();
}
