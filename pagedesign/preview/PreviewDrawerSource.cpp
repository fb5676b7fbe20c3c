#include "pagedesign/preview/PreviewDrawerSource.h"

#include "engine/graphics/CFX_DIBitmap.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/source/PreviewSource.h"

PreviewDrawerSource::PreviewDrawerSource() = default;
PreviewDrawerSource::~PreviewDrawerSource() = default;

void PreviewDrawerSource::Adopt(std::unique_ptr<CFX_DIBitmap> bitmap) {
  auto pSource = std::make_unique<PreviewSource>();
  pSource->AdoptBitmap(std::move(bitmap));
  m_pSource = std::move(pSource);
}

int PreviewDrawerSource::Load(int sourceKind, _tagPDE_PD_SOURCEFILE* pFile, CPDE_PageDesignModule* pModule) {
  if (sourceKind != 3 || !pFile || pFile->fileName.IsEmpty()) return 0;
  // The found element's own picture stands behind this name.
  if (pFile->fileName.CompareNoCase(u"CurrentImage") == 0) return 0;
  // A new file opens at its first page (the page kept in the settings may
  // be one of an earlier file, past the end of this one); the caller turns
  // to the page it wants.
  auto pSource = std::make_unique<PreviewSource>();
  const int kind = pSource->LoadSourceFile(pFile->fileName, pModule);
  if (kind < 0) return 0;
  m_pSource = std::move(pSource);
  pFile->fileKind = kind;
  if (kind == 2) pFile->password = m_pSource->GetSourcePassword();
  return 1;
}

void PreviewDrawerSource::SetPage(int pageIndex, _tagPDE_PD_SOURCEFILE* pFile) {
  if (!m_pSource || m_pSource->GetSourceKind() != 2) return;
  m_pSource->RenderSourcePage(pageIndex);
  m_pSource->SetPageIndex(pageIndex);
  if (pFile) pFile->pageIndex = pageIndex;
}

int PreviewDrawerSource::GetPageCount() const { return m_pSource ? m_pSource->GetSourcePageCount() : 0; }
