/*
 * Collects an object's data in pieces and encrypts it in one go at the end, appending the result
 * to an output stream. The order is EncryptStart, EncryptPiece as often as needed, then
 * EncryptFinish, which ends the run, so the next object needs its own start. Until the finish the
 * plain data stays in memory and nothing is written. Separately, temporary file streams are made
 * here, with their paths kept in a map under a mutex so that releasing a stream can also delete
 * its file.
 */
#include "engine/pdf/CPDF_StandardProgressiveEncryptHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/CFX_CRTFileStream.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"

namespace {

// The paths behind the streams the default handler made.
std::mutex g_tempMutex;
std::map<IFX_FileStream*, std::string>& TempPaths() {
  static std::map<IFX_FileStream*, std::string> paths;
  return paths;
}

}  // namespace

CPDF_StandardProgressiveEncryptHandler::~CPDF_StandardProgressiveEncryptHandler() {
  std::fill(m_Pending.begin(), m_Pending.end(), 0);
}

IFX_FileStream* CPDF_StandardProgressiveEncryptHandler::CreateTempStream() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir && *dir == '/') ? dir : "/tmp";
  path += "/fvenc-XXXXXX";
  // Fills in the X's in place, so path holds the real file name from here on.
  const int fd = mkstemp(path.data());  // new, unique, 0600
  if (fd < 0) return nullptr;
  close(fd);
  CFX_CRTFileStream* stream = CFX_CRTFileStream::Open(path.c_str(), 0);
  if (!stream) {
    unlink(path.c_str());
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_tempMutex);
  TempPaths()[stream] = path;
  return stream;
}

void CPDF_StandardProgressiveEncryptHandler::ReleaseTempStream(IFX_FileStream* pStream) {
  if (!pStream) return;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_tempMutex);
    auto at = TempPaths().find(pStream);
    if (at != TempPaths().end()) {
      path = at->second;
      // Erased before the stream is released: afterwards a new stream could get the same address,
      // and its entry would be lost instead.
      TempPaths().erase(at);
    }
  }
  pStream->Release();
  // A stream without an entry in the map is released, but no file is deleted.
  if (!path.empty()) unlink(path.c_str());
}

BOOL CPDF_StandardProgressiveEncryptHandler::EncryptStart(DWORD objnum, DWORD gennum) {
  if (!m_pCryptoHandler) return FALSE;
  m_ObjNum = objnum;
  m_GenNum = gennum;
  m_bStarted = true;
  m_Pending.clear();
  return TRUE;
}

BOOL CPDF_StandardProgressiveEncryptHandler::EncryptPiece(const BYTE* data, size_t size) {
  if (!m_bStarted || (!data && size)) return FALSE;
  m_Pending.insert(m_Pending.end(), data, data + size);
  return TRUE;
}

BOOL CPDF_StandardProgressiveEncryptHandler::EncryptFinish(IFX_FileStream* pOut) {
  if (!m_bStarted || !pOut || !m_pCryptoHandler) return FALSE;
  m_bStarted = false;
  std::vector<BYTE> out;
  // The current size as offset makes the write an append; when encryption fails, nothing is
  // written.
  const BOOL ok = m_pCryptoHandler->EncryptContent(m_ObjNum, m_GenNum, m_Pending.data(),
                                                   static_cast<DWORD>(m_Pending.size()), &out) &&
                  pOut->WriteBlock(out.data(), pOut->GetSize(), out.size());
  std::fill(m_Pending.begin(), m_Pending.end(), 0);
  m_Pending.clear();
  return ok;
}

void CPDF_StandardProgressiveEncryptHandler::UpdateStreamDict(CPDF_Dictionary* pDict, BOOL bCompressed) {
  if (!pDict || !bCompressed) return;
  pDict->SetAtName("Filter", "FlateDecode");
  pDict->RemoveAt("DecodeParms");
}
