/*
 * Builds the path of a file's virtualized copy from its drive letter and the rest of its path,
 * without checking that the copy exists.
 */
#include "printer/core/virtual_store.h"

#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"

BOOL FXC_GetVirtualizedPath(const std::u16string& path, std::u16string* out) {
  if (!out || path.size() < 3 || path[1] != u':' || path[2] != u'\\') return 0;
  std::u16string folder = platform::Utf8ToUtf16(platform::GetLocalAppDataDir());
  if (folder.empty()) return 0;
  std::u16string result = folder;
  if (result.back() != u'\\' && result.back() != u'/') result += u'\\';
  result += u"Microsoft\\Windows\\Temporary Internet Files\\Virtualized\\";
  result += path[0];
  result += u'\\';
  // The colon is dropped, so "C:\docs\a.txt" ends in "Virtualized\C\docs\a.txt". A path of 300
  // units gives 253 here: its first 256 less the three of "C:\".
  result += path.substr(3, path.size() > 256 ? 256 - 3 : std::u16string::npos);
  *out = std::move(result);
  return 1;
}
