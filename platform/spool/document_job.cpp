#include "platform/spool/document_job.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <system_error>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/ChildProcess.h"
#include "platform/spool/PrinterDriverLibrary.h"
#include "platform/spool/document_links.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/job_replay.h"
#include "platform/spool/page_calls.h"
#include "platform/spool/recorded_job.h"

namespace platform {
namespace {

// Paper of a page in tenths of a millimetre: its long and short side and
// whether it lies on its side (landscape).
struct PaperOfPage {
  int length = 0;
  int width = 0;
  int orientation = 1;
  bool operator==(const PaperOfPage& o) const {
    return length == o.length && width == o.width && orientation == o.orientation;
  }
};

PaperOfPage PaperOf(const CPDF_Page& page) {
  const double unit = page.GetUserUnit() > 0 ? page.GetUserUnit() : 1.0;
  const double w = page.GetPageWidth() * unit, h = page.GetPageHeight() * unit;
  auto tenths = [](double points) {
    return static_cast<int>(std::clamp(std::lround(points * 254.0 / 72.0), 10L, 32767L));
  };
  PaperOfPage paper;
  paper.length = tenths(std::max(w, h));
  paper.width = tenths(std::min(w, h));
  paper.orientation = w > h ? 2 : 1;
  return paper;
}

std::string DevModeFields(const PaperOfPage& paper) {
  return " length=" + std::to_string(paper.length) + " width=" + std::to_string(paper.width) +
         " orientation=" + std::to_string(paper.orientation);
}

// The document's title for the job name: its information's /Title, else the
// file's name.
std::string TitleOf(CPDF_Document* doc, const std::string& path) {
  if (CPDF_Dictionary* info = doc->GetInfo()) {
    const CFX_WideString title = info->GetUnicodeText("Title");
    if (!title.IsEmpty()) {
      const CFX_ByteString utf8 = title.UTF8Encode();
      return std::string(utf8.AsStringView());
    }
  }
  return GetFileNamePart(path);
}

// Page dictionaries of a damaged page tree, in order, taken as other readers
// take them: a /Pages entry that is itself a page, kids given directly or
// through one reference instead of an array, a page typed as a node.
void GatherPages(CPDF_Object* node, int depth, std::set<const CPDF_Dictionary*>* seen,
                 std::vector<CPDF_Dictionary*>* pages) {
  constexpr int kMaxDepth = 64;
  constexpr size_t kMaxPages = 100000;
  CPDF_Object* direct = node ? node->GetDirect() : nullptr;
  CPDF_Dictionary* dict = direct ? direct->AsDictionary() : nullptr;
  if (!dict || depth > kMaxDepth || pages->size() >= kMaxPages || !seen->insert(dict).second)
    return;
  if (CPDF_Object* kids = dict->GetElementValue("Kids")) {
    if (CPDF_Array* array = kids->AsArray()) {
      for (DWORD i = 0; i < array->GetCount(); ++i)
        GatherPages(array->GetElement(i), depth + 1, seen, pages);
    } else {
      GatherPages(kids, depth + 1, seen, pages);
    }
    return;
  }
  if (dict->GetString("Type") == "Page" || dict->KeyExist("Contents") ||
      dict->KeyExist("MediaBox") || dict->KeyExist("Resources"))
    pages->push_back(dict);
}

// A document whose page tree gives no page gets a new tree over the pages a
// tolerant walk finds (in memory only: the file is never written).
void RecoverPageTree(CPDF_Document* doc) {
  CPDF_Dictionary* root = doc->GetRoot();
  if (!root) return;
  std::vector<CPDF_Dictionary*> pages;
  std::set<const CPDF_Dictionary*> seen;
  GatherPages(root->GetElementValue("Pages"), 0, &seen, &pages);
  if (pages.empty()) return;
  auto* kids = new CPDF_Array();
  for (CPDF_Dictionary* page : pages) {
    DWORD number = page->GetObjNum();
    if (number == 0) {
      page = static_cast<CPDF_Dictionary*>(page->Clone());
      number = doc->AddIndirectObject(page);
    }
    page->SetAtName("Type", "Page");
    kids->AddReference(doc, number);
  }
  auto* tree = new CPDF_Dictionary();
  tree->SetAtName("Type", "Pages");
  tree->SetAtInteger("Count", static_cast<int>(pages.size()));
  tree->SetAt("Kids", kids);
  root->SetAtReference("Pages", doc, doc->AddIndirectObject(tree));
  doc->ResetPageList();
}

// The permissions of an Encrypt dictionary ("P", a 32-bit value that files
// write signed or unsigned).
uint32_t PermissionsOf(CPDF_Dictionary* encrypt) {
  const CFX_ByteString text = encrypt->GetString("P");
  return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Opens a file that is encrypted but keeps its pages in the clear: its crypt
// filters (version 4 and later) leave streams and strings as they are
// (/Identity) and only embedded files need the password. Other readers open
// such a file without asking; its pages are read from a copy whose trailer
// names no encryption. `permissions` gets the file's own.
DWORD OpenClearContent(const std::string& path, std::unique_ptr<CPDF_Parser>* parser,
                       uint32_t* permissions) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The key renamed at the same length, so that no offset moves (a longer
  // name is left alone); the dictionary's object number kept, for a repair
  // that rebuilds the trailer without unknown keys.
  const std::string key = "/Encrypt";
  DWORD number = 0;
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    const size_t after = at + key.size();
    if (after < bytes.size() && std::isalnum(static_cast<unsigned char>(bytes[after]))) continue;
    bytes.replace(at, key.size(), "/NoCrypt");
    number = static_cast<DWORD>(std::strtoul(bytes.c_str() + after, nullptr, 10));
  }
  auto clear = std::make_unique<CPDF_Parser>();
  if (clear->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) !=
      PDFPARSE_ERROR_SUCCESS)
    return PDFPARSE_ERROR_PASSWORD;
  CPDF_Dictionary* trailer = clear->GetTrailer();
  CPDF_Dictionary* encrypt = trailer ? trailer->GetDict("NoCrypt") : nullptr;
  if (!encrypt && number) {
    CPDF_Object* object = clear->GetDocument()->GetIndirectObject(number);
    encrypt = object ? object->GetDict() : nullptr;
  }
  auto identity = [encrypt](const char* name) {
    return !encrypt->KeyExist(name) || encrypt->GetString(name) == "Identity";
  };
  if (!encrypt || encrypt->GetInteger("V") < 4 || !identity("StmF") || !identity("StrF"))
    return PDFPARSE_ERROR_PASSWORD;
  *permissions = PermissionsOf(encrypt);
  *parser = std::move(clear);
  return PDFPARSE_ERROR_SUCCESS;
}

const char* ParseErrorText(DWORD code) {
  switch (code) {
    case PDFPARSE_ERROR_FILE: return "the file cannot be read";
    case PDFPARSE_ERROR_FORMAT: return "it is not a PDF file or is damaged beyond repair";
    case PDFPARSE_ERROR_PASSWORD: return "it is protected by a password";
    case PDFPARSE_ERROR_HANDLER: return "its security handler is not supported";
    case PDFPARSE_ERROR_CERT: return "it is secured with a certificate";
    default: return "it cannot be opened";
  }
}

// Writes the record of a job as it is played: the job text and, in the
// folder "<name>-files" beside it, the side files its calls name.
class JobRecorder {
 public:
  bool Open(const std::string& path, std::string* error) {
    path_ = path;
    const std::filesystem::path p(path);
    stem_ = p.stem().string();
    folder_ = p.parent_path().string();
    if (folder_.empty()) folder_ = ".";
    file_.open(path + ".tmp", std::ios::binary | std::ios::trunc);
    if (!file_) {
      *error = "cannot write \"" + path + "\"";
      return false;
    }
    file_ << "spoolix-job 1\n";
    return true;
  }
  bool IsOpen() const { return file_.is_open(); }
  // The side-file name prefix of a page.
  std::string FilePrefix(int page) const {
    return IsOpen() ? stem_ + "-files/p" + std::to_string(page) + "-"
                    : "p" + std::to_string(page) + "-";
  }
  void Append(const std::string& text) {
    if (IsOpen()) file_ << text;
  }
  bool AddFiles(const std::map<std::string, std::vector<uint8_t>>& files, std::string* error) {
    if (!IsOpen()) return true;
    for (const auto& [name, bytes] : files) {
      std::string target;
      if (!ResolveSideFile(folder_, name, &target)) continue;
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<std::streamsize>(bytes.size()))) {
        *error = "cannot write \"" + target + "\"";
        return false;
      }
    }
    return true;
  }
  bool Close(std::string* error) {
    if (!IsOpen()) return true;
    file_.close();
    std::error_code ec;
    if (!file_ || (std::filesystem::rename(path_ + ".tmp", path_, ec), ec)) {
      *error = "cannot write \"" + path_ + "\"";
      return false;
    }
    return true;
  }

 private:
  std::string path_, stem_, folder_;
  std::ofstream file_;
};

// The text after the header line of a writer's job text.
std::string Body(const RecordedJobWriter& writer) {
  std::string text = writer.GetText();
  const size_t newline = text.find('\n');
  text = newline == std::string::npos ? std::string() : text.substr(newline + 1);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace

JobKind SniffJobKind(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return JobKind::Unknown;
  char head[1024] = {};
  file.read(head, sizeof(head));
  const std::string bytes(head, static_cast<size_t>(file.gcount()));
  if (bytes.rfind("%!", 0) == 0) return JobKind::PostScript;
  if (bytes.find("%PDF") != std::string::npos) return JobKind::Pdf;
  size_t start = 0;
  while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' ||
                                  bytes[start] == '\r' || bytes[start] == '\n'))
    ++start;
  if (bytes.compare(start, 11, "spoolix-job") == 0) return JobKind::Recorded;
  // PostScript may start with a DOS binary header or a form feed.
  if (bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xC5 &&
      static_cast<unsigned char>(bytes[1]) == 0xD0 && static_cast<unsigned char>(bytes[2]) == 0xD3 &&
      static_cast<unsigned char>(bytes[3]) == 0xC6)
    return JobKind::PostScript;
  if (bytes.size() > 2 && bytes[0] == '\x04' && bytes.compare(1, 2, "%!") == 0)
    return JobKind::PostScript;
  return JobKind::Unknown;
}

JobFolder::~JobFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool JobFolder::Create() {
  path_ = CreateTempDir(std::string(), "spoolix-job-");
  return !path_.empty();
}

bool CopyStandardInput(const JobFolder& folder, std::string* path, std::string* error) {
  *path = JoinPath(folder.Path(), "job");
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  if (!out) {
    *error = "cannot write \"" + *path + "\"";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = "standard input cannot be read";
      return false;
    }
    if (n == 0) break;
    if (!out.write(buffer, n)) {
      *error = "cannot write \"" + *path + "\"";
      return false;
    }
  }
  out.close();
  if (!out) {
    *error = "cannot write \"" + *path + "\"";
    return false;
  }
  return true;
}

bool ConvertPostScriptToPdf(const std::string& psPath, const std::string& pdfPath,
                            std::string* error) {
  ChildProcess gs;
  // Arguments go to Ghostscript as they are: no shell. SAFER keeps the
  // PostScript program away from files other than its input and output.
  const std::vector<std::string> argv = {"gs",       "-q",       "-dSAFER",
                                         "-dBATCH",  "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                         "-sOutputFile=" + pdfPath, "-f", psPath};
  if (!gs.Start(argv)) {
    *error = "Ghostscript (gs) cannot be started; install the package ghostscript";
    return false;
  }
  gs.Wait();
  const int code = gs.GetExitCode();
  std::error_code ec;
  if (code != 0 || !std::filesystem::is_regular_file(pdfPath, ec) ||
      std::filesystem::file_size(pdfPath, ec) == 0) {
    *error = "Ghostscript could not turn the PostScript into PDF (exit code " +
             std::to_string(code) + ")";
    return false;
  }
  return true;
}

PreparedDocument::PreparedDocument() = default;
PreparedDocument::~PreparedDocument() = default;

int PrepareDocumentJob(PrinterInterfaceLibrary& library, const std::string& pdfPath,
                       const SpoolOptions& options, PreparedDocument* prepared,
                       std::ostream& out, std::ostream& err, const SheetRunner& run) {
  prepared->parser = std::make_unique<CPDF_Parser>();
  // The empty password is tried as the user's, then as the owner's, and a
  // damaged file is repaired, as the editor opens it.
  DWORD code = prepared->parser->StartParse(pdfPath.c_str());
  uint32_t permissions = 0xFFFFFFFF;
  if (code == PDFPARSE_ERROR_PASSWORD)
    code = OpenClearContent(pdfPath, &prepared->parser, &permissions);
  if (code != PDFPARSE_ERROR_SUCCESS) {
    err << "ERROR: Cannot print \"" << pdfPath << "\": " << ParseErrorText(code) << ".\n";
    return 2;
  }
  CPDF_Document* doc = prepared->parser->GetDocument();
  // Like any application, the printer prints what the document allows.
  if ((doc->GetUserPermissions() & permissions & 4) == 0) {
    err << "ERROR: Cannot print \"" << pdfPath << "\": the document does not allow printing.\n";
    return 2;
  }
  if (doc->GetPageCount() <= 0) RecoverPageTree(doc);
  if (doc->GetPageCount() <= 0) {
    err << "ERROR: Cannot print \"" << pdfPath << "\": it has no pages.\n";
    return 2;
  }
  prepared->title = TitleOf(doc, pdfPath);
  // The first page's paper is what the application asks for.
  CPDF_Page first;
  PaperOfPage paper;
  if (CPDF_Dictionary* dict = doc->GetPage(0); dict && first.Load(doc, dict))
    paper = PaperOf(first);
  else
    paper = PaperOfPage{2970, 2100, 1};
  DEVMODEW input = {};
  input.dmSize = sizeof(DEVMODEW);
  input.dmSpecVersion = DM_SPECVERSION;
  input.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH | DM_ORIENTATION;
  input.dmPaperLength = static_cast<short>(paper.length);
  input.dmPaperWidth = static_cast<short>(paper.width);
  input.dmOrientation = static_cast<short>(paper.orientation);
  // A job read from standard input is named after the document's title.
  SpoolOptions named = options;
  if (named.documentName.empty() && named.outputPath.empty())
    if (CPDF_Dictionary* info = doc->GetInfo(); info && !info->GetUnicodeText("Title").IsEmpty())
      named.documentName = prepared->title;
  return PrepareJobDevice(library, &input, named, &prepared->device, out, err, run);
}

int RunDocumentJob(PreparedDocument& prepared, const SpoolOptions& options, std::ostream& out,
                   std::ostream& err, const std::string& driverPath) {
  CPDF_Document* doc = prepared.parser ? prepared.parser->GetDocument() : nullptr;
  if (!doc) return 2;
  PrinterDriverLibrary driver;
  std::string error;
  if (!driver.Load(driverPath.empty() ? GetPrinterDriverLibraryPath() : driverPath, &error)) {
    err << "ERROR: Cannot load the printer driver: " << error << "\n";
    return 2;
  }
  JobRecorder recorder;
  if (!options.recordPath.empty() && !recorder.Open(options.recordPath, &error)) {
    err << "ERROR: " << error << "\n";
    return 2;
  }
  RecordedJob live;
  if (!options.recordPath.empty()) {
    const std::string folder = std::filesystem::path(options.recordPath).parent_path().string();
    live.folder = folder.empty() ? "." : folder;
  }
  bool recordFailed = false;
  // A job that is not kept hands the writers' calls straight to the
  // driver; a recorded one goes through its text, as it is read back.
  const bool direct = !recorder.IsOpen();
  const RecordedJobWriter::Mode mode = direct ? RecordedJobWriter::kCalls : RecordedJobWriter::kText;
  // Plays the writers' calls, one after the other, into the driver.
  auto play = [&](JobReplayer& replayer, std::initializer_list<RecordedJobWriter*> writers) {
    if (direct) {
      int line = 2;
      for (RecordedJobWriter* writer : writers) {
        const int lines = writer->LineCount();
        for (const RecordedCall& call : writer->TakeCalls(line))
          if (!replayer.Play(call)) return false;
        line += lines;
      }
      return true;
    }
    std::string body;
    for (RecordedJobWriter* writer : writers) body += Body(*writer);
    RecordedJob parsed;
    std::string why;
    if (!ParseRecordedJob("spoolix-job 1\n" + body, live.folder, &parsed, &why)) {
      err << "ERROR: " << why << "\n";
      return false;
    }
    recorder.Append(body);
    for (const RecordedCall& call : parsed.calls) {
      if (!replayer.Play(call)) return false;
    }
    return true;
  };

  const int pageCount = doc->GetPageCount();
  // Like a converter, the job hands the document's links, bookmarks and
  // named destinations to the printer beside the drawing calls; it needs
  // the absolute output path for that (the driver's default path is used
  // without them).
  PublishedMapData mapData;
  const std::u16string outputPath = ReadOutputPath(prepared.device.handOffKey);
  if (!outputPath.empty() && outputPath[0] == u'/') {
    if (mapData.Publish(CollectDocumentLinks(doc, outputPath), &error)) {
      SetConverterWindowShown(true);
    } else if (mapData.WasLockRefused()) {
      // Someone else's file in the lock's place: printing on would lose the
      // links without a word.
      err << "ERROR: " << error << "\n";
      driver.Unload();
      return 1;
    } else {
      err << "WARNING: links and bookmarks are left out: " << error << "\n";
    }
  }
  // Fonts are defined once, on the page that first uses them.
  DocumentFonts fonts;
  ReplayOutcome outcome;
  {
    JobReplayer replayer(driver, live, err);
    CPDF_Page first;
    PaperOfPage current;
    if (CPDF_Dictionary* dict = doc->GetPage(0); dict && first.Load(doc, dict)) current = PaperOf(first);
    recorder.Append("devmode" + DevModeFields(current) + "\n");
    bool ok = replayer.Start(prepared.device.devMode, prepared.device.printer, options.printer);
    RecordedJobWriter start(mode);
    start.Call("StartDoc").Text("name", prepared.title).Field("job", 1);
    ok = ok && play(replayer, {&start});
    mapData.EndHandOver();
    for (int index = 0; ok && index < pageCount; ++index) {
      CPDF_Page page;
      CPDF_Dictionary* dict = doc->GetPage(index);
      if (!dict || !page.Load(doc, dict)) {
        err << "WARNING: page " << index + 1 << " cannot be read; it is printed empty\n";
      }
      const PaperOfPage paper = dict ? PaperOf(page) : current;
      RecordedJobWriter writer(mode);
      // A page of another size gets a device of its own, as ResetDC does.
      if (!(paper == current)) {
        writer.Call("ResetPDEV" + DevModeFields(paper));
        ok = play(replayer, {&writer});
        writer = RecordedJobWriter(mode);
        current = paper;
        if (!ok) break;
      }
      const GDIINFO& gdi = replayer.GetGdiInfo();
      PageDevice device;
      device.width = static_cast<int>(gdi.ulHorzRes);
      device.height = static_cast<int>(gdi.ulVertRes);
      device.dpi = gdi.ulAspectX > 0 ? static_cast<int>(gdi.ulAspectX) : 300;
      // The page box keeps its proportions inside the device page.
      const double w = std::max(1.0f, page.GetPageWidth()), h = std::max(1.0f, page.GetPageHeight());
      const double scale = std::min(device.width / w, device.height / h);
      device.pageWidth = std::max(1, static_cast<int>(std::lround(w * scale)));
      device.pageHeight = std::max(1, static_cast<int>(std::lround(h * scale)));
      device.pageLeft = (device.width - device.pageWidth) / 2;
      device.pageTop = (device.height - device.pageHeight) / 2;
      // A device page made for the page is it in whole pixels: the page is
      // drawn at its own scale from the top left rather than shrunk by the
      // rounding (a thousandth or so, which moved lines off their pixels).
      const double exact = device.dpi / 72.0;
      if (std::fabs(w * exact - device.width) <= 1.0 && std::fabs(h * exact - device.height) <= 1.0) {
        device.exactScale = exact;
        device.pageLeft = device.pageTop = 0;
        device.pageWidth = device.width;
        device.pageHeight = device.height;
      }
      RecordedJobWriter calls(mode);
      PageCallCounts counts;
      if (dict) {
        page.ParseContent();
        // Content past what a page may hold, or streams that cannot hold
        // content (a decoder's bomb), are left out; the rest prints.
        if (page.IsContentCut())
          err << "WARNING: page " << index + 1 << " is damaged: part of its content is left out; the rest is printed\n";
        counts = WritePageCalls(doc, &page, device, recorder.FilePrefix(index + 1), &calls, &live.files,
                                &fonts);
      }
      // A page whose calls never read what lies below them spares the
      // driver drawing its own output into its surface.
      writer.Call("StartPage");
      if (!counts.readsBackdrop) writer.Field("backdrop", 0);
      RecordedJobWriter end(mode);
      end.Call("SendPage");
      if (!recorder.AddFiles(live.files, &error)) {
        err << "ERROR: " << error << "\n";
        recordFailed = true;
      }
      ok = play(replayer, {&writer, &calls, &end});
      // The page's bitmaps are not needed once it is printed.
      live.files.clear();
    }
    if (ok) {
      RecordedJobWriter end(mode);
      end.Call("EndDoc");
      play(replayer, {&end});
    }
    outcome = replayer.Finish();
  }
  SetConverterWindowShown(false);
  driver.Unload();
  if (!recorder.Close(&error)) {
    err << "ERROR: " << error << "\n";
    recordFailed = true;
  }
  const int status = FinishedJobStatus(outcome, prepared.device, options, out, err);
  if (status == 0 && recordFailed) return 2;
  return status;
}

bool CopyRecordedJob(const RecordedJob& job, const std::string& jobPath,
                     const std::string& recordPath, std::string* error) {
  std::error_code ec;
  const std::filesystem::path target(recordPath);
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  if (std::filesystem::equivalent(jobPath, recordPath, ec)) return true;
  std::filesystem::copy_file(jobPath, recordPath, std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec) {
    *error = "cannot write \"" + recordPath + "\": " + ec.message();
    return false;
  }
  // The side files keep their names relative to the job.
  for (const RecordedCall& call : job.calls) {
    for (const char* key : {"src", "mask", "file", "brush", "stroke", "fill", "fore", "opaque-brush"}) {
      const std::string* value = call.Find(key);
      if (!value) continue;
      std::string name = *value;
      if (name.rfind("pattern:", 0) == 0) name = name.substr(8);
      else if (std::string(key) != "src" && std::string(key) != "mask" && std::string(key) != "file")
        continue;
      std::string from, to;
      if (!ResolveSideFile(job.folder, name, &from) || !ResolveSideFile(folder, name, &to)) continue;
      if (std::filesystem::equivalent(from, to, ec)) continue;
      std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
      std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) {
        *error = "cannot write \"" + to + "\": " + ec.message();
        return false;
      }
    }
  }
  return true;
}

}  // namespace platform
