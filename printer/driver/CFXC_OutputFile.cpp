#include "printer/driver/CFXC_OutputFile.h"

#include <cerrno>
#include <cstring>

#include "platform/paths/path_names.h"

CFXC_OutputFile::~CFXC_OutputFile() { Abandon(); }

BOOL CFXC_OutputFile::Create(const std::string& path) {
  Abandon();
  m_Target = path;
  m_nSize = 0;
  m_bFailed = FALSE;
  m_Error.clear();
  if (platform::GetFileNamePart(path).empty()) {
    m_Error = "the path names no file";
    return FALSE;
  }
  // A link found at the output path is replaced by the file, never written
  // through (the folder is the printer's); whether the name can take a file
  // shows at the end, as a failed job.
  FX_ReplaceOptions options;
  options.bWriteThroughLinks = false;
  options.bRefuseEarly = false;
  FX_ReplaceResult result = FX_ReplaceResult::kCannotCreate;
  m_pFile = FX_FileReplacement::Begin(path, &result, options);
  if (!m_pFile) {
    m_Error = result == FX_ReplaceResult::kCannotCreate ? std::strerror(errno) : FX_ReplaceResultText(result);
    return FALSE;
  }
  return TRUE;
}

void CFXC_OutputFile::Write(const void* data, size_t size) {
  if (!m_pFile || m_bFailed) return;
  if (!m_pFile->Write(data, size)) {
    SetFailed(std::strerror(errno));
    return;
  }
  m_nSize += size;
}

void CFXC_OutputFile::SetFailed(const std::string& reason) {
  if (m_bFailed) return;
  m_bFailed = TRUE;
  m_Error = reason;
}

BOOL CFXC_OutputFile::Commit() {
  if (!m_pFile) {
    if (m_Error.empty()) m_Error = "the file was never created";
    return FALSE;
  }
  if (!m_bFailed) {
    const FX_ReplaceResult result = m_pFile->Commit();
    if (result != FX_ReplaceResult::kDone)
      SetFailed(result == FX_ReplaceResult::kCannotWrite ? std::strerror(errno) : FX_ReplaceResultText(result));
  }
  m_pFile.reset();  // what was not committed goes
  return m_bFailed ? FALSE : TRUE;
}

void CFXC_OutputFile::Abandon() { m_pFile.reset(); }
