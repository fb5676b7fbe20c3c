#include "engine/pdf/CPDF_StreamAcc.h"

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/pdf_filters.h"

CPDF_Dictionary* CPDF_StreamAcc::GetDict() const { return m_pStream ? m_pStream->GetDict() : nullptr; }

BOOL CPDF_StreamAcc::LoadAllData(const CPDF_Stream* pStream, BOOL bRawAccess, DWORD, BOOL bImageAcc) {
  m_pStream = pStream;
  m_Data.clear();
  m_ImageDecoder.Empty();
  if (!pStream) return FALSE;
  // Streams still held by the file's document decode there, which also
  // covers filters this side does not implement.
  if (!bRawAccess && !bImageAcc && !pStream->HasMemoryData() && pStream->m_pBackendDoc)
    return pStream->m_pBackendDoc->ReadStreamData(pStream->m_BackendObjNum, TRUE, &m_Data);
  std::vector<BYTE> raw;
  if (!pStream->GetRawData(&raw)) return FALSE;
  if (bRawAccess) {
    m_Data.swap(raw);
    return TRUE;
  }
  return PDF_DecodeStream(pStream->GetDict(), raw.data(), raw.size(), &m_Data, bImageAcc, &m_ImageDecoder);
}

std::vector<BYTE> CPDF_StreamAcc::DetachData() {
  std::vector<BYTE> out;
  out.swap(m_Data);
  return out;
}
