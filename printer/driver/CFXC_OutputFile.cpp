#include "printer/driver/CFXC_OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"

CFXC_OutputFile::~CFXC_OutputFile() { Abandon(); }

BOOL CFXC_OutputFile::Create(const std::string& path) {
  Abandon();
  m_Target = path;
  m_nSize = 0;
  m_bFailed = FALSE;
  m_Error.clear();
  std::string folder = platform::GetFolderPart(path);
  if (folder.empty()) folder = ".";
  const std::string name = platform::GetFileNamePart(path);
  if (name.empty()) {
    m_Error = "the path names no file";
    return FALSE;
  }
  std::string pattern = platform::JoinPath(folder, "." + name + ".XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    m_Error = std::strerror(errno);
    return FALSE;
  }
  m_Fd = fd;
  m_Temporary = buffer.data();
  return TRUE;
}

void CFXC_OutputFile::Write(const void* data, size_t size) {
  if (m_Fd < 0 || m_bFailed) return;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(m_Fd, p + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetFailed(std::strerror(errno));
      return;
    }
    done += static_cast<size_t>(n);
  }
  m_nSize += size;
}

void CFXC_OutputFile::SetFailed(const std::string& reason) {
  if (m_bFailed) return;
  m_bFailed = TRUE;
  m_Error = reason;
}

BOOL CFXC_OutputFile::Commit() {
  if (m_Fd < 0) {
    if (m_Error.empty()) m_Error = "the file was never created";
    return FALSE;
  }
  if (!m_bFailed && fsync(m_Fd) != 0) SetFailed(std::strerror(errno));
  // The finished file gets the permissions of any new file of the user.
  if (!m_bFailed && fchmod(m_Fd, 0666 & ~platform::CurrentUmask()) != 0) SetFailed(std::strerror(errno));
  if (::close(m_Fd) != 0 && !m_bFailed) SetFailed(std::strerror(errno));
  m_Fd = -1;
  if (!m_bFailed && ::rename(m_Temporary.c_str(), m_Target.c_str()) != 0)
    SetFailed(std::strerror(errno));
  if (m_bFailed) {
    ::unlink(m_Temporary.c_str());
    m_Temporary.clear();
    return FALSE;
  }
  m_Temporary.clear();
  return TRUE;
}

void CFXC_OutputFile::Abandon() {
  if (m_Fd >= 0) {
    ::close(m_Fd);
    m_Fd = -1;
  }
  if (!m_Temporary.empty()) {
    ::unlink(m_Temporary.c_str());
    m_Temporary.clear();
  }
}
