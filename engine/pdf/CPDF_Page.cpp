#include "engine/pdf/CPDF_Page.h"

#include <cmath>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/fx_mupdf_render.h"

CPDF_Page::CPDF_Page() = default;
CPDF_Page::~CPDF_Page() = default;

CPDF_Object* CPDF_Page::GetPageAttr(std::string_view name) const {
  return m_pFormDict ? CPDF_Document::GetPageAttr(m_pFormDict, name) : nullptr;
}

namespace {
bool ReadBox(CPDF_Object* pObj, CFX_FloatRect* pRect) {
  CPDF_Object* pDirect = pObj ? pObj->GetDirect() : nullptr;
  CPDF_Array* pArray = pDirect ? pDirect->AsArray() : nullptr;
  if (!pArray || pArray->GetCount() != 4) return false;
  for (DWORD i = 0; i < 4; ++i) {
    CPDF_Object* e = pArray->GetElementValue(i);
    if (!e || !e->IsNumber() || !std::isfinite(e->GetNumber())) return false;
  }
  *pRect = pArray->GetRect();
  return !pRect->IsEmpty();
}
}  // namespace

void CPDF_Page::ClearRenderCache() {
  ++m_RenderCacheGeneration;
  for (int i = 0; i < 2; ++i) {
    m_pRecorded[i].reset();
    m_bRecordFailed[i] = false;
  }
}

std::shared_ptr<engine::detail::RecordedContent> CPDF_Page::GetRecordedContent(BOOL bPrinting) {
  const int slot = bPrinting ? 1 : 0;
  if (!m_pRecorded[slot] && !m_bRecordFailed[slot] && m_pDocument && m_pFormDict) {
    m_pRecorded[slot] = engine::detail::RecordedContent::FromPage(m_pDocument, m_pFormDict, bPrinting);
    m_bRecordFailed[slot] = !m_pRecorded[slot];
  }
  return m_pRecorded[slot];
}

BOOL CPDF_Page::Load(CPDF_Document* pDocument, CPDF_Dictionary* pPageDict, BOOL) {
  if (!pDocument || !pPageDict) return FALSE;
  ClearRenderCache();
  m_pDocument = pDocument;
  m_pFormDict = pPageDict;
  CPDF_Object* pRes = GetPageAttr("Resources");
  m_pResources = pRes ? pRes->GetDict() : nullptr;
  m_pPageResources = m_pResources;

  if (!ReadBox(GetPageAttr("MediaBox"), &m_MediaBox)) m_MediaBox = CFX_FloatRect(0, 0, 612, 792);
  CFX_FloatRect crop;
  m_BBox = m_MediaBox;
  if (ReadBox(GetPageAttr("CropBox"), &crop)) {
    crop.Intersect(m_MediaBox);
    if (!crop.IsEmpty()) m_BBox = crop;
  }
  CPDF_Object* pRotate = GetPageAttr("Rotate");
  int rotate = pRotate ? pRotate->GetInteger() : 0;
  rotate = ((rotate / 90) % 4 + 4) % 4;
  if (pRotate && pRotate->GetInteger() % 90 != 0) rotate = 0;
  m_Rotation = rotate;
  float unit = pPageDict->GetNumber("UserUnit", 1.0f);
  m_UserUnit = unit > 0 && std::isfinite(unit) ? unit : 1.0f;
  if (m_Rotation % 2) {
    m_PageWidth = m_BBox.Height();
    m_PageHeight = m_BBox.Width();
  } else {
    m_PageWidth = m_BBox.Width();
    m_PageHeight = m_BBox.Height();
  }
  // Page matrix: the page box turned by the rotation, its lower-left at 0, 0.
  switch (m_Rotation) {
    case 0: m_PageMatrix = CFX_Matrix(1, 0, 0, 1, -m_BBox.left, -m_BBox.bottom); break;
    case 1: m_PageMatrix = CFX_Matrix(0, -1, 1, 0, -m_BBox.bottom, m_BBox.right); break;
    case 2: m_PageMatrix = CFX_Matrix(-1, 0, 0, -1, m_BBox.right, m_BBox.top); break;
    case 3: m_PageMatrix = CFX_Matrix(0, 1, -1, 0, m_BBox.top, -m_BBox.left); break;
  }
  m_ParseState = CONTENT_NOT_PARSED;
  return TRUE;
}

void CPDF_Page::GetDisplayMatrix(CFX_Matrix& matrix, int xPos, int yPos, int xSize, int ySize,
                                 int iRotate) const {
  const float W = m_BBox.Width(), H = m_BBox.Height();
  if (W <= 0 || H <= 0) {
    matrix.SetIdentity();
    return;
  }
  // Page point to the unit square (u right, v down).
  CFX_Matrix toUnit(1 / W, 0, 0, -1 / H, -m_BBox.left / W, m_BBox.top / H);
  // Quarter turns clockwise of the unit square.
  CFX_Matrix turn;
  switch (((m_Rotation + iRotate) % 4 + 4) % 4) {
    case 0: turn = CFX_Matrix(1, 0, 0, 1, 0, 0); break;
    case 1: turn = CFX_Matrix(0, 1, -1, 0, 1, 0); break;   // (u, v) -> (1 - v, u)
    case 2: turn = CFX_Matrix(-1, 0, 0, -1, 1, 1); break;  // (1 - u, 1 - v)
    case 3: turn = CFX_Matrix(0, -1, 1, 0, 0, 1); break;   // (v, 1 - u)
  }
  CFX_Matrix toDevice(static_cast<float>(xSize), 0, 0, static_cast<float>(ySize),
                      static_cast<float>(xPos), static_cast<float>(yPos));
  matrix = toUnit;
  matrix.Concat(turn);
  matrix.Concat(toDevice);
}

void CPDF_Page::StartParse(CPDF_ParseOptions*, BOOL bReParse) {
  if (!m_pFormDict) return;
  if (m_ParseState == CONTENT_PARSED && !bReParse) return;
  if (m_ParseState == CONTENT_PARSING && !bReParse) return;
  std::vector<BYTE> data;
  CPDF_Object* pContents = m_pFormDict->GetElementValue("Contents");
  auto appendStream = [&data](CPDF_Stream* pStream) {
    if (!pStream) return;
    CPDF_StreamAcc acc;
    if (!acc.LoadAllData(pStream)) return;
    data.insert(data.end(), acc.GetData(), acc.GetData() + acc.GetSize());
    data.push_back('\n');
  };
  if (pContents && pContents->IsStream()) {
    appendStream(pContents->AsStream());
  } else if (pContents && pContents->IsArray()) {
    CPDF_Array* pArray = pContents->AsArray();
    for (DWORD i = 0; i < pArray->GetCount(); ++i) appendStream(pArray->GetStream(i));
  }
  m_ParseChain.clear();
  StartParseData(std::move(data), CFX_Matrix(), nullptr, 0, &m_ParseChain);
}

void CPDF_Page::ParseContent(CPDF_ParseOptions* pOptions, BOOL bReParse) {
  StartParse(pOptions, bReParse);
  ContinueParse(nullptr);
}
