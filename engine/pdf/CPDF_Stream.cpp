#include "engine/pdf/CPDF_Stream.h"

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/pdf_filters.h"

CPDF_Stream::CPDF_Stream(CPDF_Dictionary* pDict)
    : CPDF_Object(PDFOBJ_STREAM), m_pDict(pDict ? pDict : new CPDF_Dictionary) {
  m_pDict->m_pParent = this;
}

CPDF_Stream::CPDF_Stream(const BYTE* pData, DWORD size, CPDF_Dictionary* pDict)
    : CPDF_Stream(pDict) {
  if (pData && size) m_Data.assign(pData, pData + size);
  m_pDict->SetAtInteger("Length", static_cast<int>(m_Data.size()));
}

void CPDF_Stream::SetData(const BYTE* pData, DWORD size, BOOL bCompressed, BOOL) {
  m_Data.clear();
  if (pData && size) m_Data.assign(pData, pData + size);
  m_bMemoryData = true;
  ++m_DataVersion;
  if (!bCompressed) {
    m_pDict->RemoveAt("Filter");
    m_pDict->RemoveAt("DecodeParms");
  }
  m_pDict->SetAtInteger("Length", static_cast<int>(m_Data.size()));
  NoteEdit();
}

BOOL CPDF_Stream::SetDataFlate(const BYTE* pData, DWORD size) {
  std::vector<BYTE> encoded;
  if (!PDF_FlateEncode(pData, size, &encoded)) return FALSE;
  SetData(encoded.data(), static_cast<DWORD>(encoded.size()), TRUE);
  m_pDict->SetAtName("Filter", "FlateDecode");
  m_pDict->RemoveAt("DecodeParms");
  return TRUE;
}

BOOL CPDF_Stream::GetRawData(std::vector<BYTE>* pOut) const {
  if (!pOut) return FALSE;
  if (m_bMemoryData) {
    *pOut = m_Data;
    return TRUE;
  }
  if (!m_pBackendDoc) return FALSE;
  return m_pBackendDoc->ReadStreamData(m_BackendObjNum, FALSE, pOut);
}

DWORD CPDF_Stream::GetRawSize() const {
  if (m_bMemoryData) return static_cast<DWORD>(m_Data.size());
  std::vector<BYTE> data;
  return GetRawData(&data) ? static_cast<DWORD>(data.size()) : 0;
}
