/*
 * Runs page-design elements over a batch of documents and saves what they produce. OpenFile parses
 * a file and keeps its parser in m_Opened, and AddElement ties an element to that file by index.
 * ApplyToAll and RemoveFromAll then take the elements in order and pass changed documents to
 * SaveOutput, which works out the target path, refuses or writes, and records failures. Documents
 * open in the program are saved through their own methods, parsed files through WriteDocument. The
 * Bates log grows during the saves and is written once, at the end of ApplyToAll.
 */
#include "pagedesign/batch/CPDE_PDBatchJobMgr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "api/IPDE_PEDocument.h"
#include "app/core/document_writer.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/elements/CPDE_PDArtElement.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/undo/CPDE_PDUndoMgr.h"

namespace {

std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

bool PathExists(const CFX_WideString& path) {
  struct stat info;
  return ::stat(Utf8(path).c_str(), &info) == 0;
}

// The part after the last "/".
CFX_WideString FileNamePart(const CFX_WideString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

CFX_WideString FolderPart(const CFX_WideString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Left(slash + 1) : CFX_WideString();
}

}  // namespace

// Only the last dot counts, and one at the very start does not: "a.b.pdf" gives "a.b", while
// ".pdf" stays whole.
CFX_WideString StripExtension(const CFX_WideString& name) {
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

// Climbs from the path towards the root and stops at the first folder that is not there. For
// "/a/b/c.pdf" it tests "/a/b", "/a" and "/". A relative path ends with true once no slash is
// left, so a bare file name passes untested.
bool ParentFoldersExist(const CFX_WideString& path) {
  CFX_WideString rest = path;
  for (;;) {
    while (rest.GetLength() > 1 && rest.Right(1) == CFX_WideString(u"/")) rest = rest.Left(rest.GetLength() - 1);
    const int slash = rest.ReverseFind(u'/');
    if (slash < 0) return true;
    rest = slash == 0 ? CFX_WideString(u"/") : rest.Left(slash);
    if (!PathExists(rest)) return false;
    if (rest == CFX_WideString(u"/")) return true;
  }
}

bool CanWriteFile(const CFX_WideString& path) {
  const std::string file = Utf8(path);
  struct stat info;
  // A path that cannot be found counts as writable, which leaves the verdict to the actual write.
  if (::stat(file.c_str(), &info) != 0) return true;
  // Opening without O_CREAT or O_TRUNC tests the access and leaves the file's content alone.
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string BatesLogBytes(const CFX_WideString& text) {
  // The text becomes UTF-16 with the low byte first, announced by the two bytes FF FE. An "A"
  // (0x0041) is written as 41 00.
  std::string bytes("\xFF\xFE", 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text.GetAt(i);
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

CPDE_PDBatchJobMgr::CPDE_PDBatchJobMgr(CPDE_PD_UIMgr* pOwner) : m_pOwner(pOwner) {}

CPDE_PDBatchJobMgr::~CPDE_PDBatchJobMgr() {
  // The elements go before the documents they work on.
  m_Elements.clear();
  m_Opened.clear();
  m_Retired.clear();
}

void CPDE_PDBatchJobMgr::AddElement(std::unique_ptr<CPDE_PDArtElement> element, int opened) {
  m_Elements.push_back(Entry{std::move(element), opened});
}

void CPDE_PDBatchJobMgr::SetLastOpenedPath(const CFX_WideString& path) {
  // This changes whichever file was opened last, so it has to follow its own OpenFile before
  // another file is opened.
  if (!m_Opened.empty()) m_Opened.back().path = path;
}

CPDF_Document* CPDE_PDBatchJobMgr::OpenFile(const CFX_WideString& path, const CFX_ByteString& password) {
  auto parser = std::make_unique<CPDF_Parser>();
  const std::string file = Utf8(path);
  DWORD result = parser->StartParse(file.c_str());
  // The file is first tried without a password, and the given one is used only when the parser
  // asks for it. The parser is closed in between so that it can start over.
  if (result == PDFPARSE_ERROR_PASSWORD && !password.IsEmpty()) {
    parser->CloseParser();
    parser->SetPassword(password.c_str());
    result = parser->StartParse(file.c_str());
  }
  if (result != PDFPARSE_ERROR_SUCCESS) return nullptr;
  CPDF_Document* pDoc = IsUsablePDFDocument(parser.get());
  if (!pDoc) return nullptr;
  // The returned document lives as long as the parser stored here. A failed attempt adds nothing,
  // so the indexes given to AddElement count only files that were opened.
  m_Opened.push_back(OpenedFile{std::move(parser), path, password});
  return pDoc;
}

const CPDE_PDBatchJobMgr::Entry* CPDE_PDBatchJobMgr::FindEntry(CPDE_PDArtElement* pElement) const {
  for (const Entry& entry : m_Elements)
    if (entry.element.get() == pElement) return &entry;
  return nullptr;
}

CFX_WideString CPDE_PDBatchJobMgr::GetSourcePath(CPDE_PDArtElement* pElement) const {
  if (!pElement) return CFX_WideString();
  // An open document gives its current path. The index into m_Opened is used only for elements
  // without one, and an index out of range yields an empty path.
  if (IPDE_PEDocument* pDoc = pElement->GetDocument()) {
    CFX_WideString path;
    return pDoc->GetFilePath(path, 1, 0);
  }
  const Entry* pEntry = FindEntry(pElement);
  if (!pEntry || pEntry->opened < 0 || pEntry->opened >= CountOpenedFiles()) return CFX_WideString();
  return m_Opened[static_cast<size_t>(pEntry->opened)].path;
}

// The result ends with a slash, or is empty when the source has no folder. SaveOutput relies on
// this when it appends the name and when it measures the folder's length.
CFX_WideString CPDE_PDBatchJobMgr::GetOutputFolder(const CFX_WideString& source,
                                                   const PDE_PD_OUTPUT_OPTIONS& options) const {
  if (!options.targetFolder.IsEmpty()) {
    CFX_WideString folder = options.targetFolder;
    if (folder.Right(1) != CFX_WideString(u"/")) folder += u"/";
    return folder;
  }
  return FolderPart(source);
}

CFX_WideString CPDE_PDBatchJobMgr::MakeOutputPath(const CFX_WideString& folder, const CFX_WideString& source,
                                                  const PDE_PD_OUTPUT_OPTIONS& options) const {
  // The name as found on disk; the path's own name when the file is not there.
  const CFX_WideString base = StripExtension(FileNamePart(ResolveFilePath(source)));
  // With folder "/out/", prefix "N_", suffix "_x" and source "/in/a.pdf" the result is
  // "/out/N_a_x.pdf".
  return folder + options.prefix + base + options.suffix + u".pdf";
}

void CPDE_PDBatchJobMgr::AddResult(std::vector<PDE_PD_BATCH_RESULT>* pResults, int kind,
                                   const CFX_WideString& source, const CFX_WideString& target) const {
  if (!pResults) return;
  PDE_PD_BATCH_RESULT result;
  result.kind = kind;
  result.source = ResolveFilePath(source);
  result.target = ResolveFilePath(target);
  pResults->push_back(result);
}

bool CPDE_PDBatchJobMgr::WriteDocument(CPDF_Document* pDoc, const CFX_WideString& output) const {
  if (!pDoc) return false;
  // The bytes go to a separate file first, and Commit puts it in place of the target. A failure
  // before that discards it and leaves an existing target as it was.
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(Utf8(output));
  if (!out) return false;
  CPDF_Creator creator(pDoc);
  if (!creator.Create(out.get(), 0)) {
    out->Discard();
    return false;
  }
  if (!out->Finish() || !out->Commit()) {
    out->Discard();
    return false;
  }
  return true;
}

bool CPDE_PDBatchJobMgr::SaveOverSourceFile(OpenedFile& file, CPDF_Document* pDoc) {
  if (!WriteDocument(pDoc, file.path)) return false;
  // The written file is opened again; the old parser stays alive for the
  // element's document (its file was replaced by a rename, so it still
  // reads the bytes it opened).
  auto parser = std::make_unique<CPDF_Parser>();
  parser->SetPassword(file.password.c_str());
  // The save has already succeeded at this point, so a failed reopening still returns true and the
  // old parser stays in use.
  if (parser->StartParse(Utf8(file.path).c_str()) != PDFPARSE_ERROR_SUCCESS) return true;
  m_Retired.push_back(std::move(file.parser));
  file.parser = std::move(parser);
  return true;
}

int CPDE_PDBatchJobMgr::SaveOutput(CPDE_PDArtElement* pElement, const PDE_PD_OUTPUT_OPTIONS& options,
                                   std::vector<PDE_PD_BATCH_RESULT>* pResults) {
  if (!pElement) return 0;
  const CFX_WideString source = GetSourcePath(pElement);
  const CFX_WideString folder = GetOutputFolder(source, options);
  auto* pBates = dynamic_cast<CPDE_PDBatesNumberingElement*>(pElement);
  IPDE_PEDocument* pOpen = pElement->GetDocument();
  // A result for the file; an open document keeps the changes it was not
  // saved with.
  auto fail = [&](int kind, const CFX_WideString& target) {
    AddResult(pResults, kind, source, target);
    if (pOpen) m_Unsaved.insert(pOpen);
    return 0;
  };
  CFX_WideString output;
  if (options.nameByBatesRange) {
    const CFX_WideString range = pBates ? pBates->BatesRangeText(u"-") : CFX_WideString();
    if (range.IsEmpty()) {
      // No numbers were recorded: there is no name to save under.
      return fail(2, folder + u".pdf");
    }
    output = folder + range + u".pdf";
  } else {
    output = MakeOutputPath(folder, source, options);
  }
  // A prefix or suffix holding a separator would leave the chosen folder.
  if (output.Mid(folder.GetLength()).Find(u'/') >= 0) return fail(2, output);
  if (!options.logFolder.IsEmpty()) {
    // A log line holds the file name, four spaces and the number range with a tab between its
    // ends. An element of another kind leaves the range empty.
    m_LogText += FileNamePart(output) + u"    " + (pBates ? pBates->BatesRangeText(u"\t") : CFX_WideString()) +
                 u"\r\n";
  }
  // Without overwrite an existing file is kept and reported as kind 1. This covers the source file
  // too, when the output has the same path.
  if (!options.overwrite && PathExists(output)) return fail(1, output);
  if (IPDE_PEDocument* pDoc = pOpen) {
    RefreshDocument(pDoc, 1);
    // Equal paths mean saving the document in place, and m_SavedInPlace remembers it. Any other
    // path goes through SaveAsEx.
    if (output == source) {
      if (!pDoc->SaveWithCallback(nullptr, 0, nullptr, 1)) return fail(2, output);
      m_SavedInPlace.insert(pDoc);
      return 1;
    }
    if (!pDoc->SaveAsEx(output, 0, 0, 0, 1, 1)) return fail(2, output);
    return 1;
  }
  const Entry* pEntry = FindEntry(pElement);
  if (!pEntry || pEntry->opened < 0) return 0;
  OpenedFile& file = m_Opened[static_cast<size_t>(pEntry->opened)];
  if (ParentFoldersExist(output) && CanWriteFile(output)) {
    // Writing over the source needs the special path because the element's document still reads
    // from that file.
    const bool written =
        output == source ? SaveOverSourceFile(file, pElement->GetPDFDocument()) : WriteDocument(pElement->GetPDFDocument(), output);
    if (written) return 1;
  }
  return fail(2, output);
}

int CPDE_PDBatchJobMgr::ApplyToAll(const _tagPDE_PD_SETTINGS& settings, const PDE_PD_OUTPUT_OPTIONS& options,
                                   std::vector<PDE_PD_BATCH_RESULT>* pResults) {
  m_LogText.Empty();
  m_LogError.Empty();
  int done = 0;
  for (size_t i = 0; i < m_Elements.size(); ++i) {
    CPDE_PDArtElement* pElement = m_Elements[i].element.get();
    _tagPDE_PD_SETTINGS* pSettings = pElement->GetWorkingSettings();
    // The element's own settings are cloned before the run's settings replace them, and are put
    // back before SaveOutput is called.
    std::unique_ptr<_tagPDE_PD_SETTINGS> kept = pSettings ? pSettings->Clone() : nullptr;
    if (pSettings) pSettings->CopyFrom(settings);
    // From the second element on, a Bates element takes over the Bates settings of the one before
    // it. This must come after CopyFrom, which would overwrite them, and before Add, which uses
    // them; the order of the elements therefore matters.
    if (i > 0) {
      if (auto* pBates = dynamic_cast<CPDE_PDBatesNumberingElement*>(pElement))
        pBates->CopyBatesSettingsFrom(m_Elements[i - 1].element.get());
    }
    const int result = pElement->Add(TRUE);
    // A 2 from Add ends the whole run, and a 0 counts the file as done without saving it. Other
    // results go on to SaveOutput. After a break the log is still written for the files handled so
    // far.
    if (result == 2) break;
    if (result == 0) {
      ++done;
      continue;
    }
    if (pSettings && kept) pSettings->CopyFrom(*kept);
    kept.reset();
    if (SaveOutput(pElement, options, pResults) == 1) ++done;
  }
  if (!options.logFolder.IsEmpty() && !m_LogText.IsEmpty()) {
    CFX_WideString folder = options.logFolder;
    if (folder.Right(1) != CFX_WideString(u"/")) folder += u"/";
    const CFX_WideString logPath = folder + u"Bates.log";
    const std::string bytes = BatesLogBytes(m_LogText);
    // A log that cannot be written is a failure of its own, told by the
    // caller: the numbered files stay as they are.
    int error = 0;
    struct stat st;
    if (::stat(Utf8(options.logFolder).c_str(), &st) != 0) {
      error = errno;
    } else if (!S_ISDIR(st.st_mode)) {
      error = ENOTDIR;
    } else {
      // errno is cleared so that an old value is not taken for the cause. If a step fails without
      // setting it, EIO stands in.
      errno = 0;
      std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(Utf8(logPath));
      if (!out) {
        error = errno ? errno : EIO;
      } else if (!out->WriteBlock(bytes.data(), bytes.size()) || !out->Finish() || !out->Commit()) {
        // The error is read before Discard, whose own calls could change errno.
        error = errno ? errno : EIO;
        out->Discard();
      }
    }
    if (error) m_LogError = logPath + u": " + CFX_WideString::FromUTF8(std::strerror(error));
  }
  return done;
}

int CPDE_PDBatchJobMgr::RemoveFromAll(const PDE_PD_OUTPUT_OPTIONS& options,
                                      std::vector<PDE_PD_BATCH_RESULT>* pResults) {
  int saved = 0;
  for (const Entry& entry : m_Elements) {
    const int result = entry.element->Remove(TRUE);
    if (result == 2) break;
    // An element that reports 0 is skipped only when the options would give the same name and
    // folder. With a prefix, for example, the file is still saved under its new name.
    if (result == 0 && options.overwrite && options.prefix.IsEmpty() && options.suffix.IsEmpty() &&
        options.targetFolder.IsEmpty())
      continue;  // the output would be the unchanged file itself
    if (SaveOutput(entry.element.get(), options, pResults) == 1) ++saved;
  }
  return saved;
}
