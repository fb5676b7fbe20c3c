#pragma once

// A disk file as the engine reads and writes it: one object with the engine's
// random-access read and write interfaces. The open flags are the framework's
// file flags (access mode, sharing mode, create); sharing works the way the
// program's writers expect it to:
// - a reader that denies writing (shareDenyWrite) holds a shared advisory
//   lock (flock) for as long as the file is open;
// - a reader that denies everything (shareExclusive, shareDenyRead) and every
//   writer hold an exclusive lock;
// - a lock that cannot be had at once fails the open (the file is in use).
// Locks of two opens conflict even inside one process, so a document that
// keeps its file open denies writing to everyone else until CloseFile.
// Offsets are 64-bit; a read that cannot deliver every byte asked for fails.

#include "engine/core/CFX_WideString.h"
#include "engine/core/IFX_FileStream.h"

class CPE_FileStream : public IFX_FileStream {
 public:
  // Access modes.
  static constexpr UINT modeRead = 0x0000;
  static constexpr UINT modeWrite = 0x0001;
  static constexpr UINT modeReadWrite = 0x0002;
  // Sharing modes.
  static constexpr UINT shareCompat = 0x0000;
  static constexpr UINT shareExclusive = 0x0010;
  static constexpr UINT shareDenyWrite = 0x0020;
  static constexpr UINT shareDenyRead = 0x0030;
  static constexpr UINT shareDenyNone = 0x0040;
  // Creation and kind.
  static constexpr UINT modeCreate = 0x1000;
  static constexpr UINT modeNoTruncate = 0x2000;
  static constexpr UINT typeText = 0x4000;
  static constexpr UINT typeBinary = 0x8000;
  // The flags a document keeps its file open with: read, binary, deny write.
  static constexpr UINT kDocumentOpenFlags = typeBinary | shareDenyWrite;

  // Opens the file; a failed open leaves an object whose operations all fail.
  CPE_FileStream(int nCreatorValue, const CFX_WideString& path, UINT nOpenFlags);
  ~CPE_FileStream() override;
  CPE_FileStream(const CPE_FileStream&) = delete;
  CPE_FileStream& operator=(const CPE_FileStream&) = delete;

  int IsOpened() const { return m_fd >= 0; }
  UINT GetOpenFlags() const { return m_nOpenFlags; }
  int GetCreatorValue() const { return m_nCreatorValue; }
  const CFX_WideString& GetPath() const { return m_wsPath; }

  // Closes the file, which drops its lock.
  void CloseFile();
  // Opens the path again with the flags the object was made with; 1 when it
  // is open afterwards.
  int ReopenFile(const CFX_WideString& path);

  // The creator deletes the object: Release does nothing.
  void Release() override {}
  FX_FILESIZE GetSize() override;
  BOOL IsEOF() override { return FALSE; }
  FX_FILESIZE GetPosition() override { return 0; }
  // Sequential reading is not offered.
  size_t ReadBlock(void* buffer, size_t size) override { return 0; }
  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override;
  BOOL WriteBlock(const void* data, FX_FILESIZE offset, size_t size) override;
  // Appends at the current end of the file.
  BOOL WriteBlock(const void* data, size_t size) override {
    return WriteBlock(data, GetSize(), size);
  }
  BOOL Flush() override;

 private:
  int OpenPath(const CFX_WideString& path);

  int m_fd = -1;
  UINT m_nOpenFlags;
  int m_nCreatorValue;
  CFX_WideString m_wsPath;
};

// 1 when a writer of the program could not open the file now because an open
// file holds it against writing (a document keeps it open); 0 when it could,
// or when the file does not exist.
int IsFileWriteDenied(const CFX_WideString& path);
