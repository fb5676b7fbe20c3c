#include "security/protect/CPDF_StandardProgressiveEncryptHandlerPSL.h"

#include <unistd.h>

#include "engine/core/CFX_CRTFileStream.h"
#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"

CPDF_StandardProgressiveEncryptHandlerPSL::~CPDF_StandardProgressiveEncryptHandlerPSL() {
  for (auto& [stream, path] : m_Files) {
    stream->Release();
    unlink(path.c_str());
  }
}

IFX_FileStream* CPDF_StandardProgressiveEncryptHandlerPSL::CreateTempStream() {
  // The document's name without folder and extension, in the temporary
  // folder, with a unique part: no existing file is ever reused.
  std::string stem = platform::GetFileNamePart(m_DocPath.UTF8Encode().c_str());
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  if (stem.empty() || stem.size() > 64) stem = "document";
  const std::string path = platform::CreateTempFile(std::string(), stem + "-", ".enc");
  if (path.empty()) return nullptr;
  CFX_CRTFileStream* stream = CFX_CRTFileStream::Open(path.c_str(), 0);
  if (!stream) {
    unlink(path.c_str());
    return nullptr;
  }
  m_Files[stream] = path;
  return stream;
}

void CPDF_StandardProgressiveEncryptHandlerPSL::ReleaseTempStream(IFX_FileStream* pStream) {
  auto at = m_Files.find(pStream);
  if (at == m_Files.end()) {
    if (pStream) pStream->Release();
    return;
  }
  const std::string path = at->second;
  m_Files.erase(at);
  pStream->Release();
  unlink(path.c_str());
}

std::string CPDF_StandardProgressiveEncryptHandlerPSL::GetTempPath(IFX_FileStream* pStream) const {
  auto at = m_Files.find(pStream);
  return at == m_Files.end() ? std::string() : at->second;
}
