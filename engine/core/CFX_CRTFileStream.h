#pragma once

#include <atomic>

#include "engine/core/IFX_FileStream.h"

// A file stream over a disk file, with 64-bit offsets. Reads at an offset
// succeed only when every requested byte was read; writes only when every
// byte was written.
class CFX_CRTFileStream : public IFX_FileStream {
 public:
  // Opens `path` (UTF-8) with FX_FILEMODE_* modes; null when it cannot be
  // opened or is a folder.
  static CFX_CRTFileStream* Open(const char* path, DWORD modes);
  // Modes for FX_CreateFileWrite: write only, created or emptied.
  static CFX_CRTFileStream* OpenForWriting(const char* path);

  ~CFX_CRTFileStream() override;
  CFX_CRTFileStream(const CFX_CRTFileStream&) = delete;
  CFX_CRTFileStream& operator=(const CFX_CRTFileStream&) = delete;

  IFX_FileStream* Retain() override;
  void Release() override;

  FX_FILESIZE GetSize() override;
  BOOL IsEOF() override;
  FX_FILESIZE GetPosition() override;
  BOOL ReadBlock(void* buffer, FX_FILESIZE offset, size_t size) override;
  size_t ReadBlock(void* buffer, size_t size) override;
  BOOL WriteBlock(const void* data, FX_FILESIZE offset, size_t size) override;
  BOOL WriteBlock(const void* data, size_t size) override;
  BOOL Flush() override;

 private:
  explicit CFX_CRTFileStream(int fd);
  static CFX_CRTFileStream* OpenWithFlags(const char* path, int flags);

  std::atomic<int> m_nRefs{1};
  int m_fd = -1;
  FX_FILESIZE m_nPos = 0;
};
