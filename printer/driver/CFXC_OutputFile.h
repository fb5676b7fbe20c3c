#pragma once

// The PDF file a job writes, through the engine's replacement of a file: the
// bytes go to a new temporary file beside the target (created exclusively,
// so nothing that already exists, a planted link included, is ever opened
// for writing); only a file written completely replaces the target, by a
// rename at the end, keeping what an existing target was (mode, owner and
// group; a read-only target is refused). A symbolic link at the path is
// replaced by the file, never written through: the folder is the printer's.
// A failed write is remembered, and then the target is left untouched.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/fx_file_replace.h"
#include "engine/core/fx_system.h"

class CFXC_OutputFile {
 public:
  CFXC_OutputFile() = default;
  ~CFXC_OutputFile();
  CFXC_OutputFile(const CFXC_OutputFile&) = delete;
  CFXC_OutputFile& operator=(const CFXC_OutputFile&) = delete;

  // Starts a file that will become `path`. FALSE (with the reason in
  // GetError) when the temporary file cannot be made.
  BOOL Create(const std::string& path);
  BOOL IsOpen() const { return m_pFile != nullptr; }
  // Appends the bytes; a failure marks the file as failed.
  void Write(const void* data, size_t size);
  // Marks the file as failed (e.g. it would grow too large).
  void SetFailed(const std::string& reason);
  BOOL HasFailed() const { return m_bFailed; }
  uint64_t GetSize() const { return m_nSize; }
  // Flushes, closes and renames the file over the target. FALSE when any
  // write failed or the rename did not happen; the temporary file is gone
  // either way.
  BOOL Commit();
  // Closes and removes the temporary file.
  void Abandon();
  const std::string& GetError() const { return m_Error; }
  const std::string& GetTargetPath() const { return m_Target; }

 private:
  std::unique_ptr<FX_FileReplacement> m_pFile;
  std::string m_Target;
  uint64_t m_nSize = 0;
  BOOL m_bFailed = FALSE;
  std::string m_Error;
};
