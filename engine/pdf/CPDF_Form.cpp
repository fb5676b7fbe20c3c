/*
 * Turns a form XObject's stream into page objects. The constructor settles which resources apply,
 * StartParse gathers the content bytes and starts the inherited parser with the form's Matrix, and
 * ParseContent then runs that parser through ContinueParse. The form keeps plain pointers to its
 * stream and dictionaries, so these must outlive it.
 */
#include "engine/pdf/CPDF_Form.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/pdf_filters.h"

CPDF_Form::CPDF_Form(CPDF_Document* pDoc, CPDF_Dictionary* pPageResources, CPDF_Stream* pFormStream,
                     CPDF_Dictionary* pParentResources)
    : m_pFormStream(pFormStream) {
  m_pDocument = pDoc;
  m_pFormDict = pFormStream ? pFormStream->GetDict() : nullptr;
  m_pResources = m_pFormDict ? m_pFormDict->GetDict("Resources") : nullptr;
  m_pPageResources = pPageResources;
  // The form's own /Resources win, then the parent's, then the page's.
  if (!m_pResources) m_pResources = pParentResources;
  if (!m_pResources) m_pResources = pPageResources;
}

CPDF_Form::~CPDF_Form() = default;

CFX_Matrix CPDF_Form::GetFormMatrix() const {
  return m_pFormDict ? m_pFormDict->GetMatrix("Matrix") : CFX_Matrix();
}

CFX_FloatRect CPDF_Form::GetBBox() const {
  return m_pFormDict ? m_pFormDict->GetRect("BBox") : CFX_FloatRect();
}

void CPDF_Form::StartParse(const CPDF_AllStates* pStates, int level,
                           const std::set<const CPDF_Stream*>* pChain) {
  // Working on a copy keeps this form's stream out of the caller's set, so two sibling forms may
  // paint the same stream and only real nesting is seen as a cycle.
  std::set<const CPDF_Stream*> chain;
  if (pChain) chain = *pChain;
  if (m_pFormStream) chain.insert(m_pFormStream);
  // The parser gets a pointer to this set and may go on after StartParse returns, so it has to be
  // a member and not the local.
  m_ParseChain = chain;
  // A form parsed on its own has a budget of its own; one met by a page's
  // parse takes from the page's.
  if (!ParsingHolder()) ResetContentBudget();
  std::vector<BYTE> data;
  // Image data is not content: the budget records the omission and the parse starts with no bytes.
  if (m_pFormStream && PDF_HasImageFilter(m_pFormStream->GetDict())) {
    GetContentBudget()->leftOut = true;
  } else if (m_pFormStream) {
    CPDF_Page::ContentPlan plan;
    CPDF_Page::ContentPlan::Piece piece;
    if (CPDF_Document* pBackendDoc = m_pFormStream->GetBackendDocument()) {
      piece.pDoc = pBackendDoc;
      piece.objnum = m_pFormStream->GetBackendObjNum();
    } else {
      CPDF_StreamAcc acc;
      if (acc.LoadAllData(m_pFormStream)) piece.bytes = acc.DetachData();
    }
    plan.pieces.push_back(std::move(piece));
    CPDF_Page::ReadContent(plan, 0, nullptr, &data, GetContentBudget());
  }
  StartParseData(std::move(data), GetFormMatrix(), pStates, level, &m_ParseChain);
}

void CPDF_Form::ParseContent(const CPDF_AllStates* pStates, int level,
                             const std::set<const CPDF_Stream*>* pChain) {
  StartParse(pStates, level, pChain);
  ContinueParse(nullptr);
}

CPDF_Form* CPDF_Form::Clone() const {
  // The resources already resolved go in as the parent's, so the clone ends up with the same
  // fallback.
  auto* pClone = new CPDF_Form(m_pDocument, m_pPageResources, m_pFormStream, m_pResources);
  FX_POSITION pos = GetFirstObjectPosition();
  while (pos) pClone->AppendObject(GetNextObject(pos)->Clone());
  // A running parse is not carried over; the clone has the objects made so far.
  pClone->m_ParseState = m_ParseState == CONTENT_PARSING ? CONTENT_NOT_PARSED : m_ParseState;
  pClone->m_Transparency = m_Transparency;
  return pClone;
}
