/*
 * Offers the document types for Save As and carries out the save, by the program itself for text
 * and by the converter for the rest. An item string picks the format: GetItemExtension turns it
 * into an extension and records the target type and format word that SaveAs uses later.
 * ShowSettings stores the page and language choice in members, which SaveAs reads. The page choice
 * lasts for one save, since Reset puts it back to all pages.
 */
#include "print/export/CExport_SaveAsTypeHander.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_OCRConverter.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/controls/shell_functions.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/win_ui_types.h"
#include "print/export/CExportDocSettingDlg.h"
#include "print/export/CExport_LangSettingDlg.h"
#include "print/export/CFXExport_Module.h"
#include "print/export/export_text.h"

namespace {

constexpr const char* kItemFormats[] = {
    "HTML %s(*.html)|*.html", "RTF %s(*.rtf)|*.rtf",     "Word 97-2003 %s(*.doc)|*.doc",
    "Word %s(*.docx)|*.docx", "Excel 97-2003 %s(*.xls)|*.xls", "Excel %s(*.xlsx)|*.xlsx",
    "PowerPoint %s(*.pptx)|*.pptx", "TXT %s(*.txt)|*.txt"};

}  // namespace

CExport_SaveAsTypeHander::CExport_SaveAsTypeHander(IPDE_App* host, CFXExport_Module* pModule)
    : m_pHost(host), m_pModule(pModule) {
  const CFX_ByteString word = LangText(33461, u"files").UTF8Encode();
  for (const char* format : kItemFormats) {
    std::string item(format);
    // Each format must contain "%s", as replacing at a position not found would throw. With the
    // word "files" the text item becomes "TXT files(*.txt)|*.txt".
    item.replace(item.find("%s"), 2, word.c_str());
    m_Items.push_back(CFX_ByteString(item.c_str()));
  }
}

CFX_WideString CExport_SaveAsTypeHander::LangText(unsigned id, const FX_WCHAR* fallback) const {
  CFX_WideString text;
  if (m_pHost)
    m_pHost->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

int CExport_SaveAsTypeHander::Message(const CFX_WideString& text, unsigned style) {
  IReader_UIMgr* pUIMgr = m_pHost ? m_pHost->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), style, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

CFX_ByteString CExport_SaveAsTypeHander::GetItem(int index) {
  // An index outside the list gives an empty item, which GetItemExtension then reports as an
  // unknown format.
  return index >= 0 && index < CountItems() ? m_Items[static_cast<size_t>(index)] : CFX_ByteString();
}

CFX_WideString CExport_SaveAsTypeHander::GetItemText(CFX_ByteString item) {
  return CFX_WideString::FromUTF8(item.c_str());
}

CFX_WideString CExport_SaveAsTypeHander::GetItemExtension(CFX_ByteString item) {
  static const struct {
    const char* part;
    int type;
    const char16_t* word;
    const char16_t* extension;
  } kParts[] = {{"(*.html)|*.html", 1, u"html", u"html"}, {"*.rtf)|*.rtf", 0, u"rtf", u"rtf"},
                {"(*.doc)|*.doc", -1, u"word", u"doc"},    {"(*.docx)|*.docx", 7, u"word", u"docx"},
                {"(*.xlsx)|*.xlsx", 8, u"excel", u"xlsx"}, {"(*.xls)|*.xls", 2, u"excel", u"xls"},
                {"(*.pptx)|*.pptx", 9, u"pptx", u"pptx"},  {"(*.txt)|*.txt", 4, u"text", u"txt"}};
  // The lookup also sets members: the target type, the format word and the known flag always
  // belong to the item asked for last. SaveAs therefore calls it again for its own item.
  m_bKnownFormat = 1;
  const std::string text(item.c_str());
  for (const auto& part : kParts) {
    // The closing bracket in each part keeps the short extensions apart: "(*.doc)|*.doc" does not
    // occur in the .docx item, nor "(*.xls)|*.xls" in the .xlsx one.
    if (text.find(part.part) != std::string::npos) {
      m_nTargetType = part.type;
      m_FormatWord = part.word;
      return part.extension;
    }
  }
  // The .doc entry has type -1 as well, so the known flag, not the type, tells whether an item was
  // recognized.
  m_nTargetType = -1;
  m_bKnownFormat = 0;
  return CFX_WideString();
}

int CExport_SaveAsTypeHander::CanSave(CFX_ByteString item, IPDE_PEDocument* pDoc) {
  (void)item;
  // The document is remembered for SaveAs, which asks the active document for one only when this
  // is null.
  m_pDocument = pDoc ? pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  // A portfolio is not converted.
  return pRoot && pRoot->KeyExist("Collection") ? 0 : 1;
}

int CExport_SaveAsTypeHander::ShowSettings(CFX_ByteString item, PDE_Value owner) {
  (void)owner;
  const CFX_WideString extension = GetItemExtension(item);
  CExportDocSettingDlg dialog(m_pHost, extension, nullptr);
  // The dialog starts from the choice kept so far, so reopening it before the save shows the
  // earlier pages. Cancelling leaves the page choice and languages as they were.
  dialog.m_bCurrentPage = m_bCurrentPage;
  dialog.m_bAllPages = m_bAllPages;
  dialog.m_nFirstPage = m_nFirstPage;
  dialog.m_nLastPage = m_nLastPage;
  dialog.m_bHideLayout = CExportDocSettingDlg::ShowsLayoutFor(extension) ? 0 : 1;
  dialog.m_bHideLanguageButton = CExportDocSettingDlg::ShowsLanguageFor(extension) ? 0 : 1;
  if (dialog.DoModal() != IDOK)
    return 0;
  m_LanguageText = dialog.m_LanguageText;
  dialog.GetPageChoice(&m_bCurrentPage, &m_bAllPages, &m_nFirstPage, &m_nLastPage);
  return 1;
}

// Restores the page choice and the known flag only; the language text stays for the next save.
void CExport_SaveAsTypeHander::Reset() {
  m_bCurrentPage = 0;
  m_bAllPages = 1;
  m_nFirstPage = 1;
  m_nLastPage = 1;
  m_bKnownFormat = 1;
}

int CExport_SaveAsTypeHander::SaveAs(CFX_ByteString item, const CFX_WideString& path) {
  // 1.
  CFX_WideString extension = GetItemExtension(item);
  // GetItemExtension has just set the flag for this item. An unknown one ends here with 0, before
  // any message or question.
  if (!m_bKnownFormat)
    return 0;
  extension.MakeLower();
  const bool text = extension == u"txt";
  // 2, 3.
  IPDE_OCRConverter* pConverter = m_pHost ? m_pHost->GetOCRConverter() : nullptr;
  IPDE_PEDocument* pDoc = m_pHost ? m_pHost->GetActiveDocument() : nullptr;
  // Both permissions are needed, and having no active document gives the same message.
  if (!pDoc || !pDoc->IsAllowed(16) || !pDoc->IsAllowed(512)) {
    Message(LangText(33456, u"You do not have sufficient permissions to perform this task."), MB_ICONINFORMATION);
    Reset();
    return 0;
  }
  // 4. Text needs no converter; the other types say that there is none.
  if (!pConverter && !text) {
    Message(u"No conversion engine is installed: the document cannot be saved as this type.",
            MB_OK | MB_ICONINFORMATION);
    Reset();
    return 0;
  }
  if (!m_pDocument)
    m_pDocument = pDoc->GetPDFDocument();
  // 5.
  if (pDoc->IsModified()) {
    const CFX_WideString question = LangText(
        33458, u"The PDF document must be saved before operation.\nDo you want to save changes and continue?");
    // Anything but yes ends the save, including the 0 that Message returns without a UI manager;
    // the document is saved only after a yes. Declining or a failed save still returns 1, unlike
    // the refusals above.
    if (Message(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES || !pDoc->SaveWithCallback(nullptr, 0, nullptr, 1)) {
      Reset();
      return 1;
    }
    pDoc->ClearModified();
  }
  // 6. The pages.
  CFX_ArrayTemplate<int> pages;
  // The current page takes precedence over all pages, and the range is used when neither is set.
  // No current page view leaves the list empty.
  if (m_bCurrentPage) {
    IPDE_DocView* pView = pDoc->GetActiveDocView();
    IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
    IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
    if (pPage)
      pages.Add(pPage->GetPageIndex());
  } else if (m_bAllPages) {
    const int count = m_pDocument ? m_pDocument->GetPageCount() : 0;
    for (int i = 0; i < count; ++i)
      pages.Add(i);
  } else {
    // The range is counted from 1 and page indexes from 0: pages 3 to 5 give 2, 3 and 4. A first
    // page beyond the last adds nothing.
    for (int i = m_nFirstPage - 1; i <= m_nLastPage - 1; ++i)
      pages.Add(i);
  }
  // 7. Text by the program, opened once written.
  if (text) {
    if (m_pModule) {
      m_pModule->SetTextDocument(m_pDocument);
      const CFX_WideString content = m_pModule->GetPagesText(pages);
      if (content.IsEmpty()) {
        // Nothing to write: the user hears so rather than finding no file
        // (or an older one under that name).
        CFX_WideString message;
        message.Format(u"The pages chosen give no text: nothing was written to \"%s\".", path.c_str());
        Message(message, MB_OK | MB_ICONINFORMATION);
      } else if (WriteExportFile(path, MakeTextFileBytes(content))) {
        GetShellLauncher().openFile(path.UTF8Encode().ToStdString());
      } else {
        CFX_WideString message;
        message.Format(u"The file \"%s\" could not be written.", path.c_str());
        Message(message, MB_OK | MB_ICONEXCLAMATION);
      }
    }
    Reset();
    return 1;
  }
  // 8. The other types by the converter.
  if (m_LanguageText.IsEmpty()) {
    // The dialog object is used only to read the saved or default languages and is never shown. A
    // choice made in ShowSettings is kept, since this runs only when the text is empty.
    CExport_LangSettingDlg languages(m_pHost, nullptr, 3);
    m_LanguageText = languages.GetSavedLanguages();
  }
  // The converter cannot be null here, as every type except text was turned away without one. A
  // failed conversion shows a message but still returns 1.
  if (!pConverter->Convert(m_nTargetType, path, pages, 0, m_LanguageText)) {
    CFX_WideString message;
    message.Format(LangText(33459, u"Failed to convert to %s format. Please check.").c_str(), m_FormatWord.c_str());
    Message(message, MB_ICONEXCLAMATION);
  }
  Reset();
  return 1;
}
