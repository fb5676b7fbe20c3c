#pragma once

// Rewriting of whole files in the layouts the writer needs: object streams
// with a cross-reference stream, encryption with a caller's crypto handler,
// and updates that end in a cross-reference stream.

#include <map>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_StandardCryptoHandler;

// How PDF_RewriteFile lays out and encrypts a file.
struct PDF_RewriteOptions {
  // Object streams with a cross-reference stream, else plain objects with a
  // classic table.
  BOOL bObjectStreams = TRUE;
  // Opens an encrypted input, which stays encrypted with its own file key.
  CFX_ByteString password;
  // Encrypts an unencrypted input with this handler. pEncryptDict is written
  // plain under a new number and named in the trailer; the input's copy of
  // it, object encryptObjNum, is left out. Without pEncryptDict the input's
  // object encryptObjNum is the Encrypt dictionary.
  const CPDF_StandardCryptoHandler* pCryptoHandler = nullptr;
  const CPDF_Dictionary* pEncryptDict = nullptr;
  DWORD encryptObjNum = 0;
  // The first string of the file's ID that the encryption was made for;
  // written into the trailer when it is not there.
  CFX_ByteString fileId;
  // FALSE leaves Metadata streams unencrypted.
  BOOL bEncryptMetadata = TRUE;
  // The clear Contents of signature dictionaries by object number (a reader
  // may not tell every signature dictionary of an encrypted file apart).
  std::map<DWORD, CFX_ByteString> signatureContents;
};

// Rewrites a complete PDF file. With object streams, plain objects are
// packed into compressed object streams and the cross-reference section is a
// cross-reference stream; streams, objects with a generation above 0,
// signature dictionaries and the Encrypt dictionary stay outside. When the
// output is encrypted, streams, object streams and the strings of plain
// objects are encrypted; signature Contents and the Encrypt dictionary are not.
BOOL PDF_RewriteFile(const std::vector<BYTE>& file, const PDF_RewriteOptions& options, std::vector<BYTE>* pOut,
                     CFX_ByteString* pError);

// Turns the classic cross-reference table and trailer that end an
// incremental update (starting at updateStart) into a cross-reference
// stream, as an update of a file that uses cross-reference streams needs.
// Objects of the update keep their bytes and offsets.
BOOL PDF_ConvertUpdateToXRefStream(std::vector<BYTE>* pFile, size_t updateStart, CFX_ByteString* pError);
