#include "engine/pdf/CPDF_Form.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

CPDF_Form::CPDF_Form(CPDF_Document* pDoc, CPDF_Dictionary* pPageResources, CPDF_Stream* pFormStream,
                     CPDF_Dictionary* pParentResources)
    : m_pFormStream(pFormStream) {
  m_pDocument = pDoc;
  m_pFormDict = pFormStream ? pFormStream->GetDict() : nullptr;
  m_pResources = m_pFormDict ? m_pFormDict->GetDict("Resources") : nullptr;
  m_pPageResources = pPageResources;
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
  std::set<const CPDF_Stream*> chain;
  if (pChain) chain = *pChain;
  if (m_pFormStream) chain.insert(m_pFormStream);
  m_ParseChain = chain;
  std::vector<BYTE> data;
  CPDF_StreamAcc acc;
  if (m_pFormStream && acc.LoadAllData(m_pFormStream)) data = acc.DetachData();
  StartParseData(std::move(data), GetFormMatrix(), pStates, level, &m_ParseChain);
}

void CPDF_Form::ParseContent(const CPDF_AllStates* pStates, int level,
                             const std::set<const CPDF_Stream*>* pChain) {
  StartParse(pStates, level, pChain);
  ContinueParse(nullptr);
}

CPDF_Form* CPDF_Form::Clone() const {
  auto* pClone = new CPDF_Form(m_pDocument, m_pPageResources, m_pFormStream, m_pResources);
  FX_POSITION pos = GetFirstObjectPosition();
  while (pos) pClone->AppendObject(GetNextObject(pos)->Clone());
  pClone->m_ParseState = m_ParseState == CONTENT_PARSING ? CONTENT_NOT_PARSED : m_ParseState;
  pClone->m_Transparency = m_Transparency;
  return pClone;
}
