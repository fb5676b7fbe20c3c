/*
 * Turns document pages into the text of an export file and handles that file's name and state on
 * disk. GetExportPageText puts the heading from MakePageSeparator before the extracted lines,
 * MakeTextFileBytes encodes a text and WriteExportFile stores the bytes. Line ends may be mixed up
 * to MakeTextFileBytes, the step that evens them out.
 */
#include "print/export/export_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/text/text_lines.h"

namespace {

constexpr char16_t kStars[] = u"***********************************";

int LastSeparator(const CFX_WideString& path) {
  return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
}

}  // namespace

CFX_WideString MakePageSeparator(int pageIndex) {
  CFX_WideString text;
  if (pageIndex > 0)
    text += u"\n";
  text += kStars;
  text += u" Page ";
  text += CFX_WideString::FormatInteger(pageIndex + 1);
  text += kStars;
  text += u"\n\n";
  return text;
}

CFX_WideString GetExportPageText(CPDF_Document* pDoc, int pageIndex) {
  if (!pDoc)
    return CFX_WideString();
  // Held until the return, so it covers both the page lookup and the text extraction.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Dictionary* pPage = pageIndex >= 0 && pageIndex < pDoc->GetPageCount() ? pDoc->GetPage(pageIndex) : nullptr;
  if (!pPage)
    return CFX_WideString();
  std::vector<CFX_WideString> lines;
  PDF_GetPageText_Unicode(lines, pDoc, pPage, 10, PDF2TXT_AUTO_WIDTH);
  CFX_WideString text = MakePageSeparator(pageIndex);
  for (const CFX_WideString& line : lines) {
    text += line;
    // A line that already holds a CR LF anywhere gets no second one.
    if (line.Find(u"\r\n") < 0)
      text += u"\r\n";
  }
  return text;
}

CFX_WideString GetDocumentFileName(const CFX_WideString& path) {
  if (path.IsEmpty())
    return u"Default.pdf";
  // Without a separator LastSeparator gives -1, and Mid(0) takes the whole path.
  const CFX_WideString file = path.Mid(LastSeparator(path) + 1);
  const int dot = file.ReverseFind(u'.');
  if (dot < 0)
    return file + u".";
  return file;
}

// GetDocumentFileName turns "notes" into "notes.", so the cut finds a dot and ".txt" gives
// "notes.txt". The extension must bring its own dot.
CFX_WideString ProposeExportName(const CFX_WideString& path, const CFX_WideString& extension) {
  CFX_WideString name = GetDocumentFileName(path);
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0)
    name = name.Left(dot);
  return name + extension;
}

// A CR without an LF after it is copied as it is. Scanning single bytes works because UTF-8 never
// uses the values of CR and LF inside a longer character.
std::string MakeTextFileBytes(const CFX_WideString& text) {
  std::string bytes = "\xEF\xBB\xBF";
  const std::string utf8 = text.UTF8Encode().ToStdString();
  bytes.reserve(utf8.size() + 16);
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
      continue;  // the line feed that follows writes the line end
    if (c == '\n') {
      bytes += "\r\n";
      continue;
    }
    bytes += c;
  }
  return bytes;
}

bool WriteExportFile(const CFX_WideString& path, const std::string& bytes) {
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  return FXCodec_WriteFile(path.UTF8Encode(), data) != FALSE;
}

bool ExportFileExists(const CFX_WideString& path) {
  struct stat info {};
  return !path.IsEmpty() && stat(path.UTF8Encode().c_str(), &info) == 0;
}

bool IsFileHeldByAnotherProgram(const CFX_WideString& path) {
  if (!ExportFileExists(path))
    return false;
  // Opened without O_CREAT and O_TRUNC, so the test neither makes a file nor changes its content.
  // A program that merely has the file open, without a lock, does not count as holding it.
  const int fd = open(path.UTF8Encode().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return true;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!locked)
    flock(fd, LOCK_UN);
  close(fd);
  return locked;
}
