/*
 * Turns negative engine results into exceptions with a readable report and appends such reports to
 * a log file. CheckAbbyyResult has FormatAbbyyError build the text and throws it; the callers'
 * catch blocks hand it to WriteOCRExceptionLog. The check must directly follow the failed call,
 * because COM keeps one error object per thread and a later call can replace it.
 */
#include "ocr/ocr_errors.h"

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"

namespace {

// The engine's own description, or the system's text for the code.
std::u16string Description(HRESULT result) {
  IErrorInfo* info = nullptr;
  // GetErrorInfo hands over the thread's error object and clears it, so a second query finds
  // nothing; the text and the object are both freed here.
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR text = nullptr;
    info->GetDescription(&text);
    std::u16string description(platform::BStrView(text));
    SysFreeString(text);
    info->Release();
    return description;
  }
  return u"Com Error\n" + platform::ComErrorMessage(result);
}

// Cuts a text to `limit` units without splitting a surrogate pair.
void CutAtCharacter(std::u16string* text, size_t limit) {
  if (text->size() <= limit) return;
  size_t end = limit;
  // If the last unit kept is a high surrogate, it goes too: with a limit of 2047 and one at index
  // 2046, 2046 units remain.
  if (end > 0 && (*text)[end - 1] >= 0xD800 && (*text)[end - 1] <= 0xDBFF) --end;
  text->resize(end);
}

}  // namespace

std::u16string FormatAbbyyError(std::u16string_view callText, const char* sourceFile, int line, HRESULT result) {
  std::u16string text = u"File: " + platform::Utf8ToUtf16(sourceFile ? sourceFile : "") + u"\nLine: " +
                        platform::Utf8ToUtf16(std::to_string(line)) + u"\nLine Description: " +
                        std::u16string(callText) + u"\nAbbyy Description: " + Description(result);
  CutAtCharacter(&text, kMaxErrorText);
  return text;
}

void CheckAbbyyResult(std::u16string_view callText, const char* sourceFile, int line, HRESULT result) {
  // Positive codes such as S_FALSE pass as success.
  if (result >= 0) return;
  throw CAbbyyException(FormatAbbyyError(callText, sourceFile, line, result));
}

std::string OCRExceptionLogPath() {
  const std::string base = platform::GetLocalAppDataDir(false);
  if (base.empty()) return std::string();
  return base + "/QuillonOCR/OCR_Exception.log";
}

void WriteOCRExceptionLog(std::u16string_view text) {
  const std::string base = platform::GetLocalAppDataDir(false);
  if (base.empty()) return;
  const std::string folder = base + "/QuillonOCR";
  // 0700 and the file's 0600 keep the log to the current user.
  if (!platform::CreateDirectoryTree(folder, 0700)) return;
  const std::string path = folder + "/OCR_Exception.log";

  // The time stamp in the C locale, whatever locale the host set.
  char stamp[64] = "";
  const time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local)) {
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    if (c) {
      strftime_l(stamp, sizeof stamp, "%Y-%m-%d\t%H:%M:%S(%A)", &local, c);
      freelocale(c);
    }
  }
  std::string entry(83, '*');
  entry += "\r\n";
  entry += stamp;
  entry += "\r\n";
  for (char c : platform::Utf16ToUtf8(text)) {
    if (c == '\n') entry += "\r\n";
    else entry += c;
  }
  entry += "\r\n";

  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < entry.size()) {
    // write may take only part of the entry, so the loop resumes at done; an error drops the rest.
    const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}
