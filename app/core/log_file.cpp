#include "app/core/log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/paths/special_folders.h"
#include "platform/sysinfo/code_page.h"
#include "platform/sysinfo/local_time.h"

namespace {

bool IsNameChar(FX_WCHAR c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'-';
}

FX_WCHAR Lower(FX_WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<FX_WCHAR>(c + 32) : c; }

// Words whose value after "=" or ":" is a secret.
bool IsSecretWord(const std::u16string& word) {
  static const char16_t* const kWords[] = {u"password", u"passwd", u"pwd", u"pass",
                                           u"passphrase", u"secret", u"token", u"apikey",
                                           u"api_key", u"key", u"pin", u"credential",
                                           u"credentials", u"authorization"};
  std::u16string lower;
  for (FX_WCHAR c : word)
    lower += Lower(c);
  for (const char16_t* w : kWords) {
    if (lower == w)
      return true;
    // Compound names such as "userPassword" or "owner_pwd".
    std::u16string suffix(w);
    if (suffix.size() >= 3 && suffix != u"key" && suffix != u"pin" && lower.size() > suffix.size() &&
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

bool IsValueEnd(FX_WCHAR c) {
  return c == u' ' || c == u'\t' || c == u'&' || c == u';' || c == u',' || c == u'"' ||
         c == u'\'' || c == u')' || c == u']' || c == u'\r' || c == u'\n';
}

}  // namespace

CFX_WideString MaskLogSecrets(const CFX_WideString& text) {
  std::u16string s = text.ToU16String();
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    // URL user information: "scheme://user:password@host".
    if (s.compare(i, 3, u"://") == 0) {
      size_t hostStart = i + 3;
      size_t at = s.find(u'@', hostStart);
      size_t slash = s.find(u'/', hostStart);
      size_t colon = s.find(u':', hostStart);
      if (at != std::u16string::npos && (slash == std::u16string::npos || at < slash) &&
          colon != std::u16string::npos && colon < at) {
        bool plain = true;
        for (size_t k = hostStart; k < at; ++k)
          plain = plain && !IsValueEnd(s[k]);
        if (plain) {
          out.append(s, i, colon + 1 - i);
          out += u"****";
          i = at;
          continue;
        }
      }
    }
    if (IsNameChar(s[i]) && (i == 0 || !IsNameChar(s[i - 1]))) {
      size_t end = i;
      while (end < s.size() && IsNameChar(s[end]))
        ++end;
      std::u16string word = s.substr(i, end - i);
      size_t sep = end;
      while (sep < s.size() && s[sep] == u' ')
        ++sep;
      if (sep < s.size() && (s[sep] == u'=' || s[sep] == u':') && IsSecretWord(word)) {
        size_t valueStart = sep + 1;
        while (valueStart < s.size() && s[valueStart] == u' ')
          ++valueStart;
        size_t valueEnd = valueStart;
        while (valueEnd < s.size() && !IsValueEnd(s[valueEnd]))
          ++valueEnd;
        out.append(s, i, valueStart - i);
        if (valueEnd > valueStart)
          out += u"****";
        i = valueEnd;
        continue;
      }
      out.append(word);
      i = end;
      continue;
    }
    out += s[i];
    ++i;
  }
  return CFX_WideString(out);
}

std::string GetLogFilePath() {
  std::string appData = platform::GetAppDataDir(true);
  if (appData.empty())
    return std::string();
  return appData + "/Corvalis/Folivane/log/Folivane_LogFile.log";
}

void WriteLogLine(const CFX_WideString& text) {
  std::string appData = platform::GetAppDataDir(true);
  if (appData.empty())
    return;
  std::string folder = appData + "/Corvalis/Folivane";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return;
  // The log folder is made on first use, for this user alone; one that is
  // there keeps its rights.
  const std::string logFolder = folder + "/log";
  if (mkdir(logFolder.c_str(), 0700) != 0 && errno != EEXIST)
    return;
  std::string path = logFolder + "/Folivane_LogFile.log";

  struct stat info;
  bool restart = stat(path.c_str(), &info) != 0 || info.st_size >= kLogFileSizeLimit;

  // A second writer that holds the lock makes this line drop, as a shared
  // open would fail on Windows.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  // A full file is emptied once this writer holds it, so that it then
  // holds only the new line.
  if (restart && fstat(fd, &info) == 0 && info.st_size >= kLogFileSizeLimit && ftruncate(fd, 0) != 0) {
    flock(fd, LOCK_UN);
    close(fd);
    return;
  }
  lseek(fd, 0, SEEK_END);

  platform::SystemTime now = platform::GetLocalTime();
  char stamp[64];
  std::snprintf(stamp, sizeof(stamp), "%4d-%2d-%2d %2d:%2d:%2d       ", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  std::string line = stamp;
  line += platform::WideToCodePage(MaskLogSecrets(text).AsStringView());
  line += "\r\n";
  size_t written = 0;
  while (written < line.size()) {
    ssize_t n = write(fd, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    written += static_cast<size_t>(n);
  }
  flock(fd, LOCK_UN);
  close(fd);
}
