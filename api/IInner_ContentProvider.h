#pragma once

// A content source: an object a module adds to the host's list
// (IPDE_App::AddExtensionHandler) that may claim a document being opened and
// then supplies its bytes in place of a file, and may take them back when
// the document is saved. Owned by the host once added.

#include "api/pde_types.h"

class IInner_ContentProvider {
 public:
  virtual ~IInner_ContentProvider() = default;
  // Nonzero when the provider takes the document being opened from path.
  virtual int Claim(IPDE_PEDocument* pDoc, const CFX_WideString& path, PDE_Value openOption) { (void)pDoc; (void)path; (void)openOption; return 0; }
  // Nonzero with the size of the document's bytes.
  virtual int GetSize(IPDE_PEDocument* pDoc, FX_FILESIZE* pSize) { (void)pDoc; (void)pSize; return 0; }
  // Nonzero when all size bytes at offset were read.
  virtual int ReadBlock(IPDE_PEDocument* pDoc, void* buffer, FX_FILESIZE offset, size_t size) { (void)pDoc; (void)buffer; (void)offset; (void)size; return 0; }
  virtual int WriteBytes(IPDE_PEDocument* pDoc, const void* data, size_t size, const CFX_WideString& path) { (void)pDoc; (void)data; (void)size; (void)path; return 0; }
  // The document is closing (also when its open failed).
  virtual void OnDocumentClosing(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Nonzero when the provider takes written bytes piece by piece.
  virtual int CanStream(IPDE_PEDocument* pDoc, const CFX_WideString& path) { (void)pDoc; (void)path; return 0; }
  virtual void EndWriting(IPDE_PEDocument* pDoc, const CFX_WideString& path, int bSuccess) { (void)pDoc; (void)path; (void)bSuccess; }
  // Nonzero when the save went back to the source.
  virtual int OnSaved(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int CanSave(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
};
