/*
 * Lets the user choose how PDF files are cut into parts (by page count, file size or bookmarks)
 * and starts the split. The constructor puts the active document into m_Files; the mode handlers
 * and sub-dialogs then change m_Options and m_Files. OnOK checks the choices, settles the folders,
 * closes the dialog and calls RunSplit, which can also be called without showing the dialog once
 * mode and options are set. For a run, Source finds or opens a document, StartFile reports
 * progress, WritePages and WritePart write a part, and Outcome gathers what ShowOutcome tells the
 * user.
 */
#include "organizer/split/CPDE_POSplitDlg.h"

#include <QFontMetrics>

#include <cmath>
#include <cstdio>
#include <exception>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/split/CPDE_POSplitFilesDlg.h"
#include "organizer/split/CPDE_POSplitOptDlg.h"
#include "organizer/split/split_run.h"
#include "platform/paths/temp_files.h"
#include "platform/ui/IModalService.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1548;
// The three mode buttons are read and checked as one radio group, looked up through its first
// button, kModePages.
constexpr UINT kModePages = 1549;
constexpr UINT kModeSize = 1550;
constexpr UINT kModeBookmarks = 1551;
constexpr UINT kPagesLabel = 1553;
constexpr UINT kSizeLabel = 1554;
constexpr UINT kApplyToMultiple = 1555;
constexpr UINT kOutputOptions = 1556;
constexpr UINT kPagesPlace = 1559;
constexpr UINT kSizePlace = 1560;

// "An error occured when opening %s. This file is damaged and could not be
// repaired."
constexpr UINT kDamaged = 5481;
// "At least one of the documents in this list is secured. ..."
constexpr UINT kSecuredWarning = 5489;
// "Part"
constexpr UINT kPartLabel = 6024;
// "Select folder for splitted files of "
constexpr UINT kSelectFolder = 6576;
// "Please select the files to be split."
constexpr UINT kSelectFiles = 6581;
// "Header"
constexpr UINT kHeader = 6585;
// "contains attachments. Attachments will not be copied into the newly
// created files."
constexpr UINT kAttachments = 5487;
// "is not found or could not be opened."
constexpr UINT kNotOpened = 6423;
// "has been split into\nfiles successfully."
constexpr UINT kSplitDone = 6573;
// "%d of %d files have been split successfully.\n"
constexpr UINT kSummary = 6575;
// "The operation is canceled by user."
constexpr UINT kCancelledText = 6448;
// "Files can not be overwritten. Please try saving with a different file
// name."
constexpr UINT kWriteFailedText = 6571;
// "The file name is exist. Please rename the file and try again."
constexpr UINT kFileExistsText = 6572;

// A part's file name is cut to this many bytes (longer names cannot be
// written).
constexpr size_t kMaxNameBytes = 200;
// Display names are cut to this width of the dialog's font.
constexpr int kDisplayWidth = 210;

// Characters a file name cannot hold become '_'.
CFX_WideString CleanTitle(const CFX_WideString& title) {
  // Each bad character is replaced, not dropped, so the length stays the same and only an empty
  // title gives an empty result. The title "../../up" becomes ".._.._up", which holds no path
  // separator.
  CFX_WideString clean;
  for (FX_STRSIZE i = 0; i < title.GetLength(); ++i) {
    const FX_WCHAR c = title[i];
    const bool bad = c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
                     c == u'<' || c == u'>' || c == u'|';
    clean += bad ? FX_WCHAR(u'_') : c;
  }
  return clean;
}

// The stem cut so that stem + ".pdf" takes at most kMaxNameBytes bytes in
// UTF-8, at a character boundary.
CFX_WideString CutStem(const CFX_WideString& stem) {
  // 200 bytes less the four of ".pdf" leave 196 for the stem. Of a stem made of three-byte
  // characters, 65 fit (195 bytes); the next would need 198.
  const size_t room = kMaxNameBytes - 4;
  size_t bytes = 0;
  FX_STRSIZE keep = 0;
  for (FX_STRSIZE i = 0; i < stem.GetLength(); ++i) {
    const FX_WCHAR c = stem[i];
    size_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    FX_STRSIZE units = 1;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < stem.GetLength()) {
      size = 4;  // a surrogate pair: one character of four bytes
      units = 2;
    }
    if (bytes + size > room)
      break;
    bytes += size;
    // bytes counts UTF-8 while keep counts UTF-16 units, as Left needs. It moves on after a whole
    // character has fitted, so a surrogate pair is kept or cut as one.
    keep = i + units;
    i += units - 1;
  }
  return stem.Left(keep);
}

}  // namespace

// A null entry with bDamaged still false means that there is no document or that it is
// certificate-protected; the list then starts empty and no message appears.
CPDE_POSplitDlg::CPDE_POSplitDlg(IPDE_App* pApp) : CPDE_PODlg(kTemplate, pApp) {
  if (pApp)
    pApp->LoadLangString(m_Options.label, "Quillon", kPartLabel);
  if (m_Options.label.IsEmpty())
    m_Options.label = CFX_WideString(u"Part");
  bool bDamaged = false;
  if (std::unique_ptr<FileInfo> pFile = MakeDocumentEntry(&bDamaged)) {
    m_Files.push_back(std::move(pFile));
  } else if (bDamaged) {
    CFX_WideString path;
    m_pDocument->GetFilePath(path, 1, 1);
    Show(split::Fill(Text(kDamaged), {AfterLastSeparator(path)}), MB_ICONERROR);
  }
}

std::unique_ptr<FileInfo> CPDE_POSplitDlg::MakeDocumentEntry(bool* pDamaged) const {
  if (!m_pDocument)
    return nullptr;
  CFX_WideString path;
  m_pDocument->GetFilePath(path, 1, 1);
  // Every page must load, or the document is not offered.
  CPDF_Document* pPDF = m_pDocument->GetPDFDocument();
  bool bWhole = pPDF != nullptr;
  for (int i = 0; bWhole && i < pPDF->GetPageCount(); ++i)
    bWhole = pPDF->GetPage(i) != nullptr;
  // pDamaged is set for this failure alone; the other null results leave it as the caller
  // initialised it.
  if (!bWhole) {
    if (pDamaged)
      *pDamaged = true;
    return nullptr;
  }
  auto pFile = std::make_unique<FileInfo>(FileInfo::FromPath(path));
  pFile->extension = CFX_WideString(u"pdf");
  pFile->nFileTypeId = 6435;
  // With this pointer set, Source uses the open document directly and does not close it
  // afterwards.
  pFile->pOpenDocument = m_pDocument;
  // A certificate-protected document is left out (the manager said so).
  CPDF_Parser* pParser = m_pDocument->GetParser();
  CPDF_Dictionary* pTrailer = pParser ? pParser->GetTrailer() : nullptr;
  CPDF_Dictionary* pEncrypt = pTrailer ? pTrailer->GetDict("Encrypt") : nullptr;
  if (pEncrypt && pEncrypt->GetString("Filter") == "Adobe.PubSec")
    return nullptr;
  return pFile;
}

void CPDE_POSplitDlg::OnApplyToMultiple() {
  // An empty list gets another try at the active document. Null is passed for the damage flag, so
  // a failure here stays silent, and the list dialog then works on m_Files itself.
  if (m_Files.empty()) {
    if (std::unique_ptr<FileInfo> pFile = MakeDocumentEntry(nullptr))
      m_Files.push_back(std::move(pFile));
  }
  CPDE_POSplitFilesDlg dialog(m_pApp, &m_Files);
  dialog.DoModal();
}

CPDE_POSplitDlg::~CPDE_POSplitDlg() = default;

CFX_WideString CPDE_POSplitDlg::Text(UINT nId) const {
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", nId);
  return text;
}

int CPDE_POSplitDlg::Show(const CFX_WideString& text, UINT nStyle) {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  // Without a UI manager the answer is 0, which is not IDCANCEL, so OnOK goes on past its question
  // about secured files.
  return pUI ? pUI->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

BOOL CPDE_POSplitDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  m_pPagesEdit = CreateSpinEdit(kPagesPlace, kPagesLabel, 1, 10000, 1);
  // The placeholder control only marks the position: it is hidden and the number field is created
  // at its corner. m_pSizeEdit is set only if creation succeeds, hence the null checks wherever it
  // is used.
  if (QWidget* pPlace = GetDlgItem(kSizePlace)) {
    pPlace->hide();
    auto pSize = std::make_unique<CPDE_CMDlg_NumberSpinEdit>(m_pApp, this);
    if (pSize->Create(pPlace->x(), pPlace->y(), GetDlgItem(kSizeLabel), 0.5, 100, 1, TRUE)) {
      pSize->ExpandWidth(5);
      m_pSizeEdit = std::move(pSize);
    }
  }
  // The dialog opens in page mode, so that button is checked and the size field starts disabled.
  const std::vector<UINT> group = GetRadioGroup(kModePages);
  if (!group.empty())
    CheckRadioButton(group.front(), group.back(), kModePages);
  if (m_pSizeEdit)
    m_pSizeEdit->Enable(FALSE);
  return TRUE;
}

BOOL CPDE_POSplitDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kModePages:
        OnModePages();
        return TRUE;
      case kModeSize:
        OnModeSize();
        return TRUE;
      case kModeBookmarks:
        OnModeBookmarks();
        return TRUE;
      case kOutputOptions:
        OnOutputOptions();
        return TRUE;
      case kApplyToMultiple:
        OnApplyToMultiple();
        return TRUE;
      default:
        break;
    }
  }
  return CPDE_PODlg::OnCommand(id, code);
}

void CPDE_POSplitDlg::OnModePages() { OnModeChanged(kByPages); }

void CPDE_POSplitDlg::OnModeSize() { OnModeChanged(kBySize); }

void CPDE_POSplitDlg::OnModeBookmarks() { OnModeChanged(kByBookmarks); }

void CPDE_POSplitDlg::OnModeChanged(int nMode) {
  m_nSplitMode = nMode;
  // This field has two meanings: the split mode while the user is choosing, and the number of
  // pages per part once OnOK has overwritten it. RunSplit reads it as a page count.
  m_Options.nModeOrPageCount = nMode;
  if (m_pPagesEdit)
    m_pPagesEdit->Enable(nMode == kByPages);
  if (m_pSizeEdit)
    m_pSizeEdit->Enable(nMode == kBySize);
  // Bookmark titles name only the parts of the bookmark split.
  if (nMode != kByBookmarks && m_Options.nNamingMode == 0)
    m_Options.nNamingMode = 2;
}

void CPDE_POSplitDlg::OnOutputOptions() {
  // The options dialog gets the current mode through this field, and edits m_Options in place.
  m_Options.nModeOrPageCount = m_nSplitMode;
  CPDE_POSplitOptDlg dialog(m_pApp, &m_Options);
  dialog.DoModal();
}

void CPDE_POSplitDlg::OnOK() {
  // The split belongs to the document the dialog was opened for: with none
  // active, or another one, the dialog closes without splitting.
  IPDE_PEDocument* pActive = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pActive || pActive != m_pDocument) {
    EndDialog(IDOK);
    return;
  }
  // RunSplit switches on this value, so the order of the radio buttons must agree with the mode
  // constants.
  m_nSplitMode = CheckedRadioIndex(kModePages);
  if (m_Files.empty()) {
    Show(Text(kSelectFiles), MB_OK);
    return;
  }
  for (const auto& pFile : m_Files) {
    // A file with either password set needs the user's consent. Cancelling returns before
    // EndDialog, so the dialog stays open with its options unchanged.
    if ((!pFile->openPassword.IsEmpty() || !pFile->permissionPassword.IsEmpty()) &&
        Show(Text(kSecuredWarning), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
      return;
  }
  const FileInfo& first = *m_Files.front();
  // Parts that go beside their source need a real folder. If the first file has none, the user
  // picks one, and cancelling keeps the dialog open.
  if (m_Options.bSameFolder && (first.folder.IsEmpty() || first.folder.Find(u'/') < 0)) {
    CFX_WideString folder;
    if (!platform::GetModalService()->BrowseForFolder(this, Text(kSelectFolder) + first.fileName, CFX_WideString(),
                                                      &folder) ||
        folder.IsEmpty())
      return;
    // BuildSplitFileName joins folder and name as they are: without the slash, "/tmp/out" and
    // "a.pdf" would give "/tmp/outa.pdf".
    if (folder[folder.GetLength() - 1] != u'/')
      folder += u'/';
    m_FallbackFolder = folder;
  }
  if (!m_Options.bSameFolder && !m_Options.outputFolder.IsEmpty() && !split::PathExists(m_Options.outputFolder))
    CreateOutputFolder();
  // From here on the field holds pages per part; the mode is already in m_nSplitMode.
  m_Options.nModeOrPageCount = SpinValue(m_pPagesEdit.get(), 1);
  // Sizes outside the range of the field are pulled back into it, so 0.2 becomes 0.5 and 250
  // becomes 100.
  if (m_pSizeEdit)
    m_Options.dMaxSizeMB = std::max(0.5, std::min(100.0, m_pSizeEdit->GetValue()));
  EndDialog(IDOK);
  // The run still uses the members of this object after EndDialog, so the dialog object must live
  // until OnOK returns.
  RunSplit();
}

// Returns 0 only when a routine threw. A 1 does not mean that parts were written: refusals and
// write failures are reported as messages, and an unknown mode also gives 1.
int CPDE_POSplitDlg::RunSplit() {
  // WritePages and WritePart store each path here, so after a throw it names the last part begun,
  // or is empty if none was.
  m_CurrentPart = CFX_WideString();
  try {
    switch (m_nSplitMode) {
      case kByPages:
        SplitByPageCount(std::max(1, m_Options.nModeOrPageCount), m_Options);
        return 1;
      case kBySize:
        // The option is in megabytes, the routine takes bytes: 0.5 becomes 524288, and 1.0 / 1024
        // becomes 1024.
        SplitByFileSize(m_Options.dMaxSizeMB * 1024.0 * 1024.0, m_Options);
        return 1;
      case kByBookmarks:
        SplitByBookmarks(m_Options);
        return 1;
      default:
        return 1;
    }
  } catch (...) {
    // The engine gave up inside a routine: the run ends there, its progress
    // window closed by the routine's own clean-up, and nothing more is shown.
    return 0;
  }
}

void CPDE_POSplitDlg::CreateOutputFolder() {
  if (m_Options.outputFolder.IsEmpty())
    return;
  platform::CreateDirectoryTree(m_Options.outputFolder.UTF8Encode().c_str());
}

CFX_WideString CPDE_POSplitDlg::BuildSplitFileName(const SplitOptionInfo& options, const CFX_WideString& folder,
                                                   const CFX_WideString& baseName, int nPart,
                                                   const CFX_WideString& title, int bHeader) const {
  const CFX_WideString label = options.bUseLabel ? options.label : CFX_WideString();
  const CFX_WideString separator = options.bUseSeparator ? options.separator : CFX_WideString();
  const CFX_WideString where = folder.IsEmpty() ? m_FallbackFolder : folder;
  const CFX_WideString number = split::Number(nPart);
  CFX_WideString stem;
  int mode = options.nNamingMode;
  // Any mode other than 1 or 2 names the part after its title. With bHeader set, the title is
  // ignored and the stem is the base name, a space and the header text.
  if (mode != 1 && mode != 2) {
    if (bHeader) {
      stem = baseName + u" " + Text(kHeader);
    } else {
      stem = CleanTitle(title);
      // A title with nothing left names its part by number.
      if (stem.IsEmpty())
        mode = 2;
    }
  }
  // This comes after the title branch because an empty title switches to mode 2 there. For base
  // name "report", separator "_", label "Part" and number 3, mode 2 gives "report_Part3.pdf" and
  // mode 1 gives "Part3_report.pdf".
  if (mode == 2)
    stem = baseName + separator + label + number;
  else if (mode == 1)
    stem = label + number + separator + baseName;
  return where + CutStem(stem) + u".pdf";
}

CFX_WideString CPDE_POSplitDlg::DisplayName(const CFX_WideString& fileName) const {
  const QFontMetrics metrics(font());
  const CFX_WideString base = split::BaseName(fileName);
  auto width = [&metrics](const CFX_WideString& text) {
    return metrics.horizontalAdvance(QString::fromUtf16(text.c_str(), text.GetLength()));
  };
  CFX_WideString shown = base;
  // One UTF-16 unit is dropped at a time until the text fits; the empty check ends the loop even
  // if nothing does.
  while (!shown.IsEmpty() && width(shown) > kDisplayWidth)
    shown = shown.Left(shown.GetLength() - 1);
  if (shown.GetLength() == base.GetLength())
    return fileName;
  // A base cut to "quart" from a ".pdf" name is shown as "quart....pdf". A name without a dot ends
  // after the four dots. Neither the dots nor the extension count towards the width limit.
  const FX_STRSIZE dot = fileName.ReverseFind(u'.');
  return shown + u"...." + (dot < 0 ? CFX_WideString() : fileName.Mid(dot + 1));
}

// The document is sought in a fixed order: the open one stored in the entry, the dialog's own when
// there is no path to open, an open document with the same path regardless of case, and last a
// newly opened file.
CPDE_POSplitDlg::Source::Source(CPDE_POSplitDlg* pDialog, const FileInfo& file) : m_pApp(pDialog->m_pApp) {
  if (file.pOpenDocument) {
    m_pDoc = file.pOpenDocument;
    return;
  }
  if (file.openPath.IsEmpty()) {
    m_pDoc = pDialog->m_pDocument;
    return;
  }
  if (!m_pApp)
    return;
  // A document that is open already stays open: it is looked for before
  // the file is opened.
  const std::u16string_view wanted(file.fullPath.c_str(), file.fullPath.GetLength());
  for (int i = 0; i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pOpen = m_pApp->GetDocument(i);
    CFX_WideString path;
    if (pOpen && pOpen->GetFilePath(path, 1, 1).EqualNoCase(wanted)) {
      m_pDoc = pOpen;
      return;
    }
  }
  // The permission password opens the file as well as the open password.
  const CFX_ByteString& password = file.permissionPassword.IsEmpty() ? file.openPassword : file.permissionPassword;
  m_pDoc = m_pApp->OpenFile(file.openPath, 0, 0, CFX_WideString::FromUTF8(password.c_str()), 1);
  // Marks the document as this object's to close. The earlier branches return with the flag unset,
  // as those documents belong to the user's session.
  m_bOpenedHere = m_pDoc != nullptr;
}

CPDE_POSplitDlg::Source::~Source() {
  if (m_bOpenedHere && m_pApp)
    m_pApp->CloseDocument(m_pDoc, 1, 0, 1);
}

CPDF_Document* CPDE_POSplitDlg::Source::PDF() const { return m_pDoc ? m_pDoc->GetPDFDocument() : nullptr; }

// True tells the caller to go on with the next part. A cancel is noted without a path, while any
// code other than done, cancelled or file exists counts as a failed write.
bool CPDE_POSplitDlg::Outcome::Take(int nResult, const CFX_WideString& path) {
  switch (nResult) {
    case kDone:
      return true;
    case kCancelled:
      bCancelled = true;
      return false;
    case kFileExists:
      bFileExists = true;
      break;
    default:
      bWriteFailed = true;
      break;
  }
  failurePath = path;
  return false;
}

// Both failure messages take their name from failurePath, which holds the path of the latest
// failure.
void CPDE_POSplitDlg::ShowStops(const Outcome& outcome) {
  if (outcome.bCancelled)
    Show(Text(kCancelledText), MB_OK);
  if (outcome.bWriteFailed)
    Show(split::Fill(u"\"%s\" %s", {outcome.failurePath, Text(kWriteFailedText)}), MB_ICONERROR);
  if (outcome.bFileExists)
    Show(split::Fill(u"\"%s\" %s", {outcome.failurePath, Text(kFileExistsText)}), MB_ICONERROR);
}

bool CPDE_POSplitDlg::StartFile(split::Progress& progress, const CFX_WideString& pattern, int i,
                                const Source& source, Outcome* pOutcome) {
  const int nFiles = static_cast<int>(m_Files.size());
  const FileInfo& file = *m_Files[i];
  progress.SetText(split::Fill(pattern, {DisplayName(file.fileName), split::Number(i + 1), split::Number(nFiles)}));
  // Each file starts 20 steps after the one before, so the third (i = 2) starts at 40. The
  // position is set before the document is tested, so files that did not open move the progress on
  // too.
  progress.SetPos(20 * i);
  CPDF_Document* pPDF = source.PDF();
  if (!pPDF) {
    pOutcome->notOpened.push_back(file.fileName);
    return false;
  }
  // Attachments do not stop the split; the name is kept for a notice at the end.
  if (HasEmbeddedFiles(pPDF))
    pOutcome->attachments.push_back(file.fileName);
  return true;
}

int CPDE_POSplitDlg::WritePages(IPDE_PEDocument* pDoc, int nFirst, int nCount, const CFX_WideString& path,
                                const SplitOptionInfo& options) {
  m_CurrentPart = path;
  std::unique_ptr<CPDF_Document> pPart;
  // Pages are not extracted for a part that may not replace an existing file. The null part is
  // harmless then, since WritePart tests for the file first and reports kFileExists.
  if (!options.bNoOverwrite || !split::PathExists(path))
    pPart = NewPartDocument(pDoc, nFirst, nCount);
  return WritePart(pPart.get(), path, options);
}

void CPDE_POSplitDlg::ShowOutcome(const Outcome& outcome, int nParts, const CFX_WideString& notSplit,
                                  const CFX_WideString& list) {
  ShowStops(outcome);
  // For a single file, a stop message is the whole report; otherwise one result follows, with the
  // attachment notice ahead of a success. For several files, the lists and the summary are shown
  // even after a stop.
  if (m_Files.size() == 1) {
    if (outcome.Stopped())
      return;
    if (!outcome.notOpened.empty()) {
      ShowNames(outcome.notOpened, Text(kNotOpened), MB_ICONERROR);
    } else if (outcome.nDone == 1) {
      ShowNames(outcome.attachments, Text(kAttachments), MB_ICONINFORMATION);
      // The text comes in two pieces so that the count can stand between them, as in: "a.pdf" has
      // been split into 4 files successfully.
      const auto pieces = split::Pieces(Text(kSplitDone));
      Show(split::Fill(u"\"%s\" %s %d %s", {m_Files[0]->fileName, pieces.first, split::Number(nParts), pieces.second}),
           MB_ICONINFORMATION);
    } else {
      Show(notSplit, MB_ICONINFORMATION);
    }
    return;
  }
  ShowNames(outcome.notOpened, Text(kNotOpened), MB_ICONINFORMATION);
  if (!list.IsEmpty())
    Show(list, MB_ICONINFORMATION);
  ShowNames(outcome.attachments, Text(kAttachments), MB_ICONINFORMATION);
  Show(split::Fill(Text(kSummary), {split::Number(outcome.nDone), split::Number(static_cast<int>(m_Files.size()))}),
       MB_ICONINFORMATION);
}

void CPDE_POSplitDlg::ShowNames(const std::vector<CFX_WideString>& names, const CFX_WideString& text,
                                UINT nStyle) {
  // An empty list shows nothing, so callers need not test for one.
  if (!names.empty())
    Show(split::Fill(u"%s %s", {split::JoinQuoted(names), text}), nStyle);
}

std::unique_ptr<CPDF_Document> CPDE_POSplitDlg::NewPartDocument(IPDE_PEDocument* pDoc, int nFirst,
                                                                int nCount) const {
  // Page indexes are stored as WORD, so the last may be 65535: first page 65535 with a count of 1
  // passes, a count of 2 is refused.
  if (!pDoc || nFirst < 0 || nCount < 1 || nFirst + nCount > 0x10000)
    return nullptr;
  auto pPart = std::make_unique<CPDF_Document>();
  if (!pPart->CreateNewDoc())
    return nullptr;
  PDE_PageIndexList pages;
  for (int i = 0; i < nCount; ++i)
    pages.Add(static_cast<WORD>(nFirst + i));
  // The page count is compared as well, so a part that lacks pages is dropped and later reported
  // as a failed write.
  if (!pDoc->ExtractPage(pages, pPart.get()) || pPart->GetPageCount() != nCount)
    return nullptr;
  return pPart;
}

int CPDE_POSplitDlg::WritePart(CPDF_Document* pPart, const CFX_WideString& path, const SplitOptionInfo& options) {
  m_CurrentPart = path;
  // This test must stay ahead of the null test: WritePages passes null for an existing file, which
  // would otherwise be reported as kWriteFailed.
  if (options.bNoOverwrite && split::PathExists(path))
    return kFileExists;
  if (!pPart)
    return kWriteFailed;
  // A temporary file beside the part is renamed into place once complete.
  CPDF_Creator creator(pPart);
  return creator.Create(path.UTF8Encode().c_str()) ? kDone : kWriteFailed;
}
