#pragma once

// The progressive encryption handler of a secured large document: its
// temporary stream is a new, unique 0600 file in the temporary folder
// (platform/paths), named after the document, and releasing the stream
// deletes exactly that file.

#include <map>
#include <string>

#include "engine/core/CFX_WideString.h"
#include "engine/pdf/CPDF_StandardProgressiveEncryptHandler.h"

class CPDF_StandardProgressiveEncryptHandlerPSL : public CPDF_StandardProgressiveEncryptHandler {
 public:
  explicit CPDF_StandardProgressiveEncryptHandlerPSL(const CFX_WideString& docPath) : m_DocPath(docPath) {}
  ~CPDF_StandardProgressiveEncryptHandlerPSL() override;

  IFX_FileStream* CreateTempStream() override;
  void ReleaseTempStream(IFX_FileStream* pStream) override;

  const CFX_WideString& GetDocPath() const { return m_DocPath; }
  // The file behind a stream this handler made (empty when none).
  std::string GetTempPath(IFX_FileStream* pStream) const;

 private:
  CFX_WideString m_DocPath;
  std::map<IFX_FileStream*, std::string> m_Files;
};
