#pragma once

// The conversion engine object: turns a document's pages into Word, Excel,
// PowerPoint, RTF and HTML files and knows the languages its text
// recognition reads. The host hands it out (IPDE_App::GetOCRConverter);
// null while none is installed. Every default converts nothing.

#include <vector>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_OCRConverter {
 public:
  virtual ~IPDE_OCRConverter() = default;
  // Writes the pages (zero-based; empty: all) of the active document as
  // the target type (0 RTF, 1 HTML, 2 Excel 97-2003, 7 Word, 8 Excel
  // workbook, 9 PowerPoint, -1 Word 97-2003) to the path, recognising
  // text in the languages given (codes each followed by ","). Nonzero when
  // the file was made.
  virtual int Convert(int targetType, const CFX_WideString& outputPath, const CFX_ArrayTemplate<int>& pages,
                      int reserved, const CFX_WideString& languages) {
    (void)targetType; (void)outputPath; (void)pages; (void)reserved; (void)languages;
    return 0;
  }
  // 3 keeps the text flowing, 4 keeps the page layout.
  virtual void SetLayoutMode(int mode) { (void)mode; }
  // Three parallel lists: display names, keys and codes of the languages.
  virtual void GetLanguageList(std::vector<CFX_WideString>& names, std::vector<CFX_WideString>& keys,
                               std::vector<CFX_WideString>& codes) {
    (void)names; (void)keys; (void)codes;
  }
  virtual int IsLanguageInstalled(const CFX_WideString& key) { (void)key; return 0; }
  // The languages to preselect for a user-interface language ("en",
  // "zh_cn", "fr"), as codes each followed by ",".
  virtual CFX_WideString GetLanguagesForUILanguage(const CFX_ByteString& code) { (void)code; return CFX_WideString(); }
};
