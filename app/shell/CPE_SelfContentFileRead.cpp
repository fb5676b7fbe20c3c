/*
 * Answers the engine's size and block requests by passing them, together with the document, to the
 * content source.
 */
#include "app/shell/CPE_SelfContentFileRead.h"

#include "api/IInner_ContentProvider.h"

CPE_SelfContentFileRead::CPE_SelfContentFileRead(IInner_ContentProvider* pSource,
                                                 IPDE_PEDocument* pDoc)
    : m_pSource(pSource), m_pDoc(pDoc) {}

FX_FILESIZE CPE_SelfContentFileRead::GetSize() {
  // A missing source, a failed call and a negative size all count as 0 bytes.
  FX_FILESIZE size = 0;
  if (!m_pSource || !m_pSource->GetSize(m_pDoc, &size) || size < 0)
    return 0;
  return size;
}

BOOL CPE_SelfContentFileRead::ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) {
  return m_pSource && m_pSource->ReadBlock(m_pDoc, buffer, offset, size) ? TRUE : FALSE;
}
