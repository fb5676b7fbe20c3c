#pragma once

// Stages the encrypted data of a large file outside memory: the writer
// encrypts as before and puts what it has encrypted into the handler's
// temporary stream, from which the output is then written. Derived classes
// choose where the temporary stream lives; the default is a unique file in
// the temporary folder ($TMPDIR, else /tmp), mode 0600, removed when the
// stream is released.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/IFX_FileStream.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_StandardCryptoHandler;

class CPDF_StandardProgressiveEncryptHandler {
 public:
  CPDF_StandardProgressiveEncryptHandler() = default;
  virtual ~CPDF_StandardProgressiveEncryptHandler();
  CPDF_StandardProgressiveEncryptHandler(const CPDF_StandardProgressiveEncryptHandler&) = delete;
  CPDF_StandardProgressiveEncryptHandler& operator=(const CPDF_StandardProgressiveEncryptHandler&) = delete;

  // A new, empty stream; null when none can be made.
  virtual IFX_FileStream* CreateTempStream();
  // Releases a stream this handler made and removes what backs it.
  virtual void ReleaseTempStream(IFX_FileStream* pStream);

  // The handler that encrypts the pieces (not owned).
  void SetCryptoHandler(const CPDF_StandardCryptoHandler* pHandler) { m_pCryptoHandler = pHandler; }
  const CPDF_StandardCryptoHandler* GetCryptoHandler() const { return m_pCryptoHandler; }
  // One object's data: start, then pieces (gathered and encrypted as one
  // when it finishes, since AES needs whole data), then finish, which
  // appends the encrypted bytes to `pOut`.
  BOOL EncryptStart(DWORD objnum, DWORD gennum);
  BOOL EncryptPiece(const BYTE* data, size_t size);
  BOOL EncryptFinish(IFX_FileStream* pOut);
  // A stream dictionary whose data the handler compressed gets /Filter
  // /FlateDecode and loses /DecodeParms.
  static void UpdateStreamDict(CPDF_Dictionary* pDict, BOOL bCompressed);

 private:
  const CPDF_StandardCryptoHandler* m_pCryptoHandler = nullptr;
  DWORD m_ObjNum = 0;
  DWORD m_GenNum = 0;
  bool m_bStarted = false;
  std::vector<BYTE> m_Pending;
};
