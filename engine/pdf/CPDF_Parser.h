#pragma once

// Opens a PDF file (from a path, a file reader or memory), repairs damaged
// files, authenticates passwords and makes the CPDF_Document.

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/IFX_FileRead.h"
#include "engine/core/fx_system.h"
#include "engine/pdf/CPDF_PubKeySecurityHandler.h"
#include "engine/pdf/fx_file_snapshot.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;

// Result codes of StartParse.
#define PDFPARSE_ERROR_SUCCESS 0
#define PDFPARSE_ERROR_FILE 1
#define PDFPARSE_ERROR_FORMAT 2
#define PDFPARSE_ERROR_PASSWORD 3
#define PDFPARSE_ERROR_HANDLER 4
#define PDFPARSE_ERROR_CERT 5

// One revision of the file: where its cross-reference section starts and
// where the revision's bytes end (after its "%%EOF", or the file's end).
struct CPDF_Revision {
  FX_FILESIZE xrefOffset = 0;
  FX_FILESIZE endOffset = 0;
  BOOL bXRefStream = FALSE;
};

class CPDF_Parser {
 public:
  CPDF_Parser();
  ~CPDF_Parser();
  CPDF_Parser(const CPDF_Parser&) = delete;
  CPDF_Parser& operator=(const CPDF_Parser&) = delete;

  // Opens the file. Codes: 0 ok, 1 file error, 2 format error, 3 password
  // needed (set another with SetPassword and call again), 4 unsupported
  // security handler, 5 certificate security error. The file is read whole at
  // once, so the document keeps the bytes it opened whatever happens to the
  // file later; a reader is released when bOwnFileRead; memory is copied.
  DWORD StartParse(const char* filename, BOOL bReParse = FALSE);
  DWORD StartParse(IFX_FileRead* pFileAccess, BOOL bReParse = FALSE, BOOL bOwnFileRead = TRUE);
  DWORD StartParse(const BYTE* pData, size_t size);
  void CloseParser(BOOL bReParse = FALSE);

  void SetPassword(const char* password) { m_Password = password ? password : ""; }
  // Certificate security: the callback that opens Recipients envelopes for
  // this parser (null: the process-wide one of CPDF_PubKeySecurityHandler).
  void SetCertDecryptProc(PDF_CertDecryptProc proc) { m_CertDecryptProc = proc; }
  // The handler that opened a certificate-secured file; null otherwise.
  const CPDF_PubKeySecurityHandler* GetPubKeySecurityHandler() const { return m_pPubKeyHandler.get(); }
  CFX_ByteString GetPassword() const { return m_Password; }

  CPDF_Document* GetDocument() const { return m_pDocument.get(); }
  CPDF_Dictionary* GetTrailer() const;
  // The Encrypt dictionary; also after results 3, 4 and 5, when no document
  // is available, so that callers can tell which security the file has.
  CPDF_Dictionary* GetEncryptDict() const;
  CPDF_Array* GetIDArray() const;
  CPDF_Dictionary* GetWrapperDict() const;
  DWORD GetRootObjNum() const;
  DWORD GetInfoObjNum() const;
  DWORD GetLastObjNum() const;
  // File offset of an object stored plainly; 0 for objects in object streams or missing.
  FX_FILESIZE GetObjectOffset(DWORD objnum) const;
  // 0 for a plain object, 1 when stored in an object stream, -1 when free or missing.
  int GetObjectType(DWORD objnum) const;

  // Security information.
  BOOL IsEncrypted() const;
  CFX_ByteString GetSecurityFilter() const;   // "Standard", ...
  int GetSecurityVersion() const;             // V
  int GetSecurityRevision() const;            // R
  CFX_ByteString GetCipherName() const;       // "RC4", "AES", "None"
  int GetKeyLength() const;                   // in bits
  DWORD GetPermissions(BOOL bCheckRevision = FALSE) const;
  BOOL IsOwner() const { return m_bOwner; }
  BOOL IsUserAuthenticated() const { return m_bUser; }
  BOOL IsMetadataEncrypted() const;
  // The opened file's crypt information: cipher (FXCIPHER_RC4 or
  // FXCIPHER_AES), file key and key length in bytes. FALSE when the file is
  // not encrypted or was not opened.
  BOOL GetCryptInfo(int* pCipher, std::vector<BYTE>* pKey, int* pKeyLen) const;
  // Tests password bytes against the file's Standard security as user or as
  // owner password (FALSE for other security and unencrypted files).
  BOOL CheckPassword(const CFX_ByteString& password, BOOL bOwner) const;
  // Revisions 2 to 4: the padded 32-byte user password that the O entry
  // yields for an owner password; empty otherwise.
  CFX_ByteString GetUserPasswordFromOwner(const CFX_ByteString& ownerPassword) const;

  // File facts.
  int GetFileVersion() const { return m_FileVersion; }  // 17 for 1.7
  BOOL IsXRefStream() const { return m_bXRefStream; }
  // Whether the file needed repair (also when damage showed up after
  // opening): its table rebuilt, or an object read past damage.
  BOOL IsRepaired() const;
  // Whether the backend rebuilt its table from the file's body (which drops
  // the objects it held, and their changes).
  BOOL IsRebuilt() const;
  // Revisions, newest first, following the startxref / Prev chain.
  const std::vector<CPDF_Revision>& GetRevisions() const { return m_Revisions; }
  // The file's bytes; valid until the parser closes or opens
  // another file.
  std::span<const BYTE> GetFileData() const { return m_FileData; }
  // Reads every object of the file once (the first call does), so that a
  // file that needs repair is repaired before anything in it changes: a
  // repair rebuilds the backend's objects from the file and would drop the
  // changes made before it. Pages that the rebuilt table holds but the page
  // tree no longer reaches are put back then. The document calls it before
  // it first writes to the backend.
  void ReadEveryObject();
  // The bytes the backend reads: the file's, or for certificate security
  // the same bytes with a stand-in Encrypt dictionary of the same length.
  std::span<const BYTE> GetBackendFileData() const {
    return m_StandInData.empty() ? m_FileData : std::span<const BYTE>(m_StandInData);
  }
  FX_FILESIZE GetFileSize() const { return static_cast<FX_FILESIZE>(m_FileData.size()); }
  // The memory held for the file's bytes.
  size_t GetReadBufferCapacity() const { return m_ReadBuffer.capacity(); }
  // Whether the file's bytes are a mapped private copy (a large file) that
  // the system reads back when needed, rather than the process's memory.
  BOOL IsFileDataMapped() const { return m_Snapshot.data() != nullptr; }
  // Lets go of the pages of a mapped copy read so far: the open's scans
  // and the pages drawn touch most of a file once, and would otherwise keep
  // it all resident. Safe while other threads read the bytes.
  void ForgetReadFileBytes() const { m_Snapshot.Forget(); }
  // The path given to StartParse (empty for readers and memory).
  const CFX_ByteString& GetFilePath() const { return m_FilePath; }

 private:
  DWORD ParseData();
  DWORD ParseDataImpl();
  // Parses the bytes of m_Snapshot.
  DWORD ParseSnapshot();
  // Follows the startxref / Prev chain from the last "startxref" of the
  // file's bytes, at `lastStartxref` when known (else looked for; npos: none).
  static constexpr size_t kUnknownPosition = SIZE_MAX - 1;
  void ScanRevisions(size_t lastStartxref = kUnknownPosition);
  void ReadSecurityOfLockedFile();
  bool PreparePubKeySecurity();
  void ResetFileData();

  // Room for a file's bytes: large files in memory of their own, in large
  // pages where the system has them (a page's first touch, hundreds of
  // thousands of times for a large file, is most of what reading it costs).
  static void* AllocateFileBytes(size_t bytes);
  static void FreeFileBytes(void* p, size_t bytes) noexcept;

  // Leaves bytes it makes room for as they are, for a reader to fill: a file
  // read into memory is not first cleared.
  template <typename T>
  struct UninitializedAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
      using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
      if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
      return static_cast<T*>(AllocateFileBytes(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreeFileBytes(p, n * sizeof(T)); }
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  // The file's bytes, read into m_ReadBuffer, or for a large file copied
  // into m_Snapshot. They outlive the document (declared before it), whose
  // backend reads them in place.
  std::vector<BYTE, UninitializedAllocator<BYTE>> m_ReadBuffer;
  engine::detail::FileSnapshot m_Snapshot;
  std::span<const BYTE> m_FileData;
  // A certificate-secured file as the backend reads it: the file's bytes with
  // a standard-handler stand-in in place of its Encrypt dictionary.
  std::vector<BYTE> m_StandInData;
  std::unique_ptr<CPDF_PubKeySecurityHandler> m_pPubKeyHandler;
  PDF_CertDecryptProc m_CertDecryptProc = nullptr;
  CFX_ByteString m_FilePath;
  CFX_ByteString m_Password;
  std::unique_ptr<CPDF_Document> m_pDocument;
  std::unique_ptr<CPDF_Parser> m_pLockedProbe;  // a file that could not be unlocked, read without security
  bool m_bOwner = false;
  bool m_bUser = false;
  bool m_bXRefStream = false;
  bool m_bRepaired = false;
  bool m_bEveryObjectRead = false;
  bool m_bProbeOnly = false;  // reads a locked file's security only
  int m_FileVersion = 0;
  std::vector<CPDF_Revision> m_Revisions;
};
