#pragma once

// The conversion engine object: writes the active document's pages as Word,
// Excel, PowerPoint, RTF, HTML or text files through the recognition
// engine's document writers. Each page's layout (paragraphs, lines, words
// with their boxes and font sizes) comes from the engine's text page, and
// for pages without text from recognition of the page image.

#include <string>
#include <vector>

#include "api/IPDE_OCRConverter.h"

class CPDF_Document;
class IPDE_App;

namespace ocrengine {
class CTesseractRecognizer;
struct PageResult;
}

class CPDE_DocConverter : public IPDE_OCRConverter {
 public:
  explicit CPDE_DocConverter(IPDE_App* pHost) : m_pHost(pHost) {}

  int Convert(int targetType, const CFX_WideString& outputPath, const CFX_ArrayTemplate<int>& pages, int reserved,
              const CFX_WideString& languages) override;
  void SetLayoutMode(int mode) override { m_nLayoutMode = mode; }
  void GetLanguageList(std::vector<CFX_WideString>& names, std::vector<CFX_WideString>& keys,
                       std::vector<CFX_WideString>& codes) override;
  int IsLanguageInstalled(const CFX_WideString& key) override;
  CFX_WideString GetLanguagesForUILanguage(const CFX_ByteString& code) override;

  int GetLayoutMode() const { return m_nLayoutMode; }
  // Writes the pages (zero-based; empty: all) of the document; nonzero
  // when the file was made. Pages without text are recognised in the
  // languages (codes each followed by ",").
  static int ConvertDocument(CPDF_Document* pDoc, int targetType, const CFX_WideString& outputPath,
                             const CFX_ArrayTemplate<int>& pages, const CFX_WideString& languages = u"eng,");
  // The layout of one page at 144 pixels per inch, from its text; a page
  // without text is recognised (with a recognizer) at 300.
  static void PageLayout(CPDF_Document* pDoc, int pageIndex, ocrengine::PageResult* pResult,
                         ocrengine::CTesseractRecognizer* pRecognizer = nullptr,
                         const std::string& languages = "eng");
  // The installed recognition languages of a list ("deu,eng,") as the
  // recognizer takes them ("deu+eng"); "eng" when none is.
  static std::string RecognitionLanguages(const CFX_WideString& languages);

 private:
  IPDE_App* m_pHost;
  int m_nLayoutMode = 4;
};
