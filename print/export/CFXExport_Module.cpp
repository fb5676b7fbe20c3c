/*
 * Turns the "Convert To" command ids into one of three jobs: image export, text export, or
 * conversion by the engine object the host supplies. ExecuteCommand finds the active document and
 * checks its permissions before it picks a job; ExportText and ConvertToFormat then run a Save As
 * dialog until the chosen file can be written or the user gives up. The text path shares
 * m_pTextDocument: it must be set before GetPageText or GetPagesText is called, since these take
 * page indexes and no document. The constructor registers three handlers with the host and the
 * destructor takes them back.
 */
#include "print/export/CFXExport_Module.h"

#include <new>

#include "api/IPDE_App.h"
#include "api/IPDE_OCRConverter.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/controls/shell_functions.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/win_ui_types.h"
#include "print/export/CExportImages.h"
#include "print/export/CExport_CodecManager.h"
#include "print/export/CExport_SaveAsTypeHander.h"
#include "print/export/CPageSelectDlg.h"
#include "print/export/CSaveAsSettingDlg.h"
#include "print/export/export_formats.h"
#include "print/export/export_text.h"

namespace {

// Permission bits as PDF numbers them from one: bit 5 is 1 << 4 = 16, bit 10 is 1 << 9 = 512.
constexpr DWORD kCopyContent = 16;
constexpr DWORD kExtractForAccessibility = 512;
constexpr unsigned kSaveAsFlags = 0x406;  // OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT

// A conversion target: its filter, default extension and the name of
// message 33459.
struct ConvertTarget {
  // The number passed to the engine's Convert. ExecuteCommand picks it and CPDE_DocConverter's
  // WriterFormat reads it, so a new type has to be added in all three places.
  int type;
  const char16_t* filter;
  const char16_t* extension;
  // Fills the %s of message 33459, so both Excel types can share "excel" and both Word types
  // "word".
  const char16_t* word;
};

constexpr ConvertTarget kTargets[] = {
    {0, u"Rich Text Format (*.rtf)|*.rtf||", u"rtf", u"rtf"},
    {1, u"HTML(*.html,*.htm)|*.html,*.htm||", u"html", u"html"},
    {2, u"Excel 97-2003(*.xls)|*.xls||", u"xls", u"excel"},
    {7, u"Word Document(*.docx)|*docx||", u"docx", u"word"},
    {8, u"Excel(*.xlsx)|*.xlsx||", u"xlsx", u"excel"},
    {9, u"PowerPoint(*.pptx)|*.pptx||", u"pptx", u"pptx"},
    {-1, u"Word 97-2003(*.doc)|*.doc||", u"doc", u"word"},
};

// The result points into the constant table, so the caller may keep it and must not free it. An
// unlisted type such as 4 gives null, and ConvertToFormat then stops.
const ConvertTarget* FindTarget(int type) {
  for (const ConvertTarget& target : kTargets) {
    if (target.type == type)
      return &target;
  }
  return nullptr;
}

}  // namespace

// Must come from new, because Release ends with delete this. When memory runs out the result is
// null and not an exception.
IPDE_Module* CFXExport_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  return new (std::nothrow) CFXExport_Module(hInstance, pApp);
}

// Registration happens here and not in Initialize. The host gets raw pointers while the unique_ptr
// members keep ownership, so the handlers have to stay alive until the destructor has unregistered
// them.
CFXExport_Module::CFXExport_Module(HINSTANCE hInstance, IPDE_App* pApp) : m_hInstance(hInstance), m_pHost(pApp) {
  m_pAppEventHandler = std::make_unique<CFXExport_EventHandler>(pApp, this);
  if (pApp)
    pApp->RegisterAppEventHandler(m_pAppEventHandler.get());
  m_pFileTypeHandler = std::make_unique<CExport_SaveAsTypeHander>(pApp, this);
  if (pApp)
    pApp->RegisterFileTypeHandler(m_pFileTypeHandler.get());
  m_pDocEventHandler = std::make_unique<CFXExport_DocEventHandle>(this);
  if (pApp)
    pApp->RegisterDocEventHandler(m_pDocEventHandler.get());
  m_pCodecManager = std::make_unique<CExport_CodecManager>();
}

CFXExport_Module::~CFXExport_Module() {
  // The host forgets the handlers before they go.
  if (m_pHost) {
    // The members are destroyed after this body ends, so at this point the three pointers handed
    // to the host still lead to living objects.
    m_pHost->UnregisterAppEventHandler(m_pAppEventHandler.get());
    m_pHost->UnregisterFileTypeHandler(m_pFileTypeHandler.get());
    m_pHost->UnregisterDocEventHandler(m_pDocEventHandler.get());
  }
}

int CFXExport_Module::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  (void)hInstance;
  (void)pApp;
  return 1;
}

// Looks up the text by id and uses the built-in English one when there is no host or the lookup
// leaves the string empty. A caller therefore gets usable wording in either case.
CFX_WideString CFXExport_Module::LangText(unsigned id, const FX_WCHAR* fallback) const {
  CFX_WideString text;
  if (m_pHost)
    m_pHost->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// Without a host or its UI manager the answer is 0, which is neither IDOK nor IDYES. The questions
// asked in ExportText and ConvertToFormat then count as declined, and the operation stops.
int CFXExport_Module::Message(const CFX_WideString& text, unsigned style) {
  IReader_UIMgr* pUIMgr = m_pHost ? m_pHost->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), style, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

void CFXExport_Module::ExecuteCommand(int nCmdId) {
  int format = kExportNone;
  // Means no conversion target. It cannot be -1, since that is the type of Word 97-2003.
  int target = -2;
  switch (nCmdId) {
    case 33365:
      target = 7;
      break;
    case 33366:
      target = -1;
      break;
    case 33367:
      target = 8;
      break;
    case 33368:
      target = 9;
      break;
    case 33369:
      target = 2;
      break;
    case 33372:
      target = 0;
      break;
    case 33373:
      target = 1;
      break;
    case 33386:
      format = kExportBmp;
      break;
    case 33387:
      format = kExportJpeg;
      break;
    case 33388:
      format = kExportPng;
      break;
    case 33390:
      format = kExportTiff;
      break;
    case 33394:
      format = kExportJpx;
      break;
    // Text export: both variables keep their starting values, and that combination leads to the
    // last two branches below. An unknown id returns at once instead, before a document is looked
    // for or a message shown.
    case 33371:
      break;
    default:
      return;
  }
  IPDE_PEDocument* pDoc = m_pHost ? m_pHost->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  // Copying or extracting the content, also for accessibility.
  if (!pDoc->IsAllowed(kCopyContent) || !pDoc->IsAllowed(kExtractForAccessibility)) {
    Message(LangText(33456, u"You do not have sufficient permissions to perform this task."), MB_ICONINFORMATION);
    return;
  }
  if (format != kExportNone) {
    CExportImages exporter(m_pHost);
    exporter.Export(format);
  } else if (target != -2) {
    // A text command goes to the module registered with the host if there is one, and to this
    // object otherwise. Either way ExportText gets this module's host.
    ConvertToFormat(target);
  } else if (CFXExport_Module* pModule = FindConvertModule(m_pHost)) {
    pModule->ExportText(m_pHost);
  } else {
    ExportText(m_pHost);
  }
}

// Returns 1 and fills both outputs after OK. With no document or a cancelled dialog it returns 0
// and leaves them untouched, so the caller must test the result before reading them.
int CFXExport_Module::SelectPageRange(IPDE_PEDocument* pDoc, int* pFirst, int* pLast) {
  if (!pDoc)
    return 0;
  CPageSelectDlg dialog(m_pHost, nullptr);
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  // The dialog starts from the page in view, or from index 0 when the document has no view, page
  // view or page.
  dialog.m_nCurrentPageIndex = pPage ? pPage->GetPageIndex() : 0;
  dialog.m_nPageCount = pDoc->GetPageCount();
  if (dialog.DoModal() != IDOK)
    return 0;
  *pFirst = dialog.GetFromPage();
  *pLast = dialog.GetToPage();
  return 1;
}

CFX_WideString CFXExport_Module::GetPageText(int pageIndex) { return GetExportPageText(m_pTextDocument, pageIndex); }

CFX_WideString CFXExport_Module::GetPagesText(const CFX_ArrayTemplate<int>& pages) {
  CFX_WideString text;
  for (int i = 0; i < pages.GetSize(); ++i)
    text += GetPageText(pages[i]);
  return text;
}

// Asks for a target and pages, gathers the text, writes it and opens the file. A null host means
// the module's own.
void CFXExport_Module::ExportText(IPDE_App* host) {
  IPDE_App* pHost = host ? host : m_pHost;
  IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  // Has to be set before GetPagesText below, which reads the document from this member.
  m_pTextDocument = pDoc->GetPDFDocument();
  const CFX_WideString held = LangText(
      33460, u"Can not write to the file. It might be used by another application. \nClick OK to choose another path, "
             u"or click Cancel to end the operation.");
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  // The path may hold either kind of separator, so the later of the two counts. For
  // "C:/docs\a.pdf" that is index 7, and Left(8) keeps "C:/docs\" with its separator.
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const CFX_WideString proposed =
      (slash >= 0 ? path.Left(slash + 1) : CFX_WideString()) + ProposeExportName(path, u".txt");
  // Created once, outside the loop, so that a second round after the "file in use" question shows
  // the same dialog object again.
  CSaveAsSettingDlg dialog(pHost, 0, 0, u"txt", proposed, kSaveAsFlags, u"TXT (*.txt)|*txt||", nullptr, 0, 0);
  dialog.SetDefaultExt(u"txt");
  CFX_WideString target;
  CFX_ArrayTemplate<int> pages;
  for (;;) {
    if (dialog.DoModal() != IDOK)
      return;
    target = dialog.GetPathName();
    dialog.GetPageList(pages);
    if (!IsFileHeldByAnotherProgram(target))
      break;
    if (Message(held, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
      return;
  }
  if (target.IsEmpty())
    return;
  // An empty list stands for the whole document and is spelled out as indexes 0 to count - 1,
  // because GetPagesText would return nothing for it.
  if (pages.GetSize() == 0) {
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
      pages.Add(i);
  }
  const CFX_WideString text = GetPagesText(pages);
  // Leaves before the write, so an existing file at the target keeps its content when the pages
  // hold no text.
  if (text.IsEmpty())
    return;
  if (!WriteExportFile(target, MakeTextFileBytes(text))) {
    CFX_WideString message;
    message.Format(u"The file \"%s\" could not be written.", target.c_str());
    Message(message, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Said where it is, then handed to the desktop: where no program opens
  // text files the desktop's open ends silently.
  CFX_WideString done;
  done.Format(u"The text was saved to \"%s\".", target.c_str());
  Message(done, MB_OK | MB_ICONINFORMATION);
  GetShellLauncher().openFile(target.UTF8Encode().ToStdString());
}

// Checks the engine and the type first, so that the user is not asked to save a document for a
// conversion that cannot start.
void CFXExport_Module::ConvertToFormat(int targetType) {
  IPDE_App* pHost = m_pHost;
  IPDE_OCRConverter* pConverter = pHost ? pHost->GetOCRConverter() : nullptr;
  if (!pConverter) {
    Message(u"No conversion engine is installed: the document cannot be converted.", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const CFX_WideString save = LangText(
      33458, u"The PDF document must be saved before operation.\nDo you want to save changes and continue?");
  const CFX_WideString failed = LangText(33459, u"Failed to convert to %s format. Please check.");
  const CFX_WideString held = LangText(
      33460, u"Can not write to the file. It might be used by another application. \nClick OK to choose another path, "
             u"or click Cancel to end the operation.");
  const ConvertTarget* pTarget = FindTarget(targetType);
  if (!pTarget)
    return;
  IPDE_PEDocument* pDoc = pHost->GetActiveDocument();
  if (!pDoc)
    return;
  // 4. A modified document is saved first.
  if (pDoc->IsModified()) {
    // Anything but Yes ends the conversion, and so does a failed save. The engine is thus not run
    // on a document with unsaved changes.
    if (Message(save, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return;
    if (!pDoc->SaveWithCallback(nullptr, 0, nullptr, 1))
      return;
    if (pDoc->GetDocumentOption()) {
      CFX_WideString path;
      // The path is read before CloseDocument, since pDoc must not be used afterwards. From here
      // on pDoc is the document that OpenFile returned.
      pDoc->GetFilePath(path, 1, 1);
      pHost->CloseDocument(pDoc, 0, 0, 1);
      pDoc = pHost->OpenFile(path, 0, 0, CFX_WideString(), 1);
      if (!pDoc)
        return;
    } else {
      pDoc->ClearModified();
    }
  }
  // 5. The proposed name: the document's with the target's extension.
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  if (path.IsEmpty())
    return;
  // Replaces the last four characters, the length of ".pdf": "report.pdf" becomes "report" and
  // then "report.docx" for type 7. A path of four characters or fewer is kept whole and just gets
  // the extension added.
  const CFX_WideString proposed =
      (path.GetLength() > 4 ? path.Left(path.GetLength() - 4) : path) + u"." + pTarget->extension;
  // 6, 7. The target, again when another program holds it.
  CFX_WideString target;
  CFX_ArrayTemplate<int> pages;
  CFX_WideString languages;
  for (;;) {
    // Built anew in each round, so after the "file in use" question the dialog starts from the
    // proposed name again. The language text is read before the dialog goes out of scope.
    CSaveAsSettingDlg dialog(pHost, 0, 0, pTarget->extension, proposed, kSaveAsFlags, pTarget->filter, nullptr, 0, 0);
    if (dialog.DoModal() != IDOK)
      return;
    target = dialog.GetPathName();
    dialog.GetPageList(pages);
    if (IsFileHeldByAnotherProgram(target)) {
      if (Message(held, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
      continue;
    }
    languages = dialog.GetLanguageText();
    break;
  }
  // 8.
  if (!pConverter->Convert(targetType, target, pages, 0, languages)) {
    CFX_WideString text;
    // The message itself serves as the format string, so a translation of 33459 must keep its
    // single %s.
    text.Format(failed.c_str(), pTarget->word);
    Message(text, MB_ICONEXCLAMATION);
  }
}

CExport_CodecManager* GetConvertCodecManager(IPDE_App* host) {
  CFXExport_Module* pModule = FindConvertModule(host);
  return pModule ? pModule->GetCodecManager() : nullptr;
}

// The host looks modules up by the name GetName returns and hands back the base type. The
// dynamic_cast gives null both for a missing module and for one of another class, so callers test
// a single case.
CFXExport_Module* FindConvertModule(IPDE_App* host) {
  IPDE_Module* pModule = host ? host->GetModuleByName("ConvertPDF") : nullptr;
  return dynamic_cast<CFXExport_Module*>(pModule);
}
