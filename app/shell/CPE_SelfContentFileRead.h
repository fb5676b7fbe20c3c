#pragma once

// The engine's file-read interface over a module's content source: the
// document's bytes come from the source instead of a file.

#include "engine/core/IFX_FileRead.h"

class IInner_ContentProvider;
class IPDE_PEDocument;

class CPE_SelfContentFileRead : public IFX_FileRead {
 public:
  CPE_SelfContentFileRead(IInner_ContentProvider* pSource, IPDE_PEDocument* pDoc);

  // The size the source reports, 0 when it cannot tell.
  FX_FILESIZE GetSize() override;
  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override;
  using IFX_FileRead::ReadBlock;
  // Deletes the adapter.
  void Release() override { delete this; }

 private:
  IInner_ContentProvider* m_pSource;
  IPDE_PEDocument* m_pDoc;
};
