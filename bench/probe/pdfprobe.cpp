// pdfprobe: a command-line look at the engine's PDF layer.
//
//   pdfprobe info FILE [--password P]
//   pdfprobe save FILE OUT [--password P] [--incremental] [--objstm]
//                 [--encrypt rc4-128|aes-128|aes-256 --user U --owner O --perm P]
//   pdfprobe render FILE PAGE DPI OUT.png [--annots] [--gray] [--password P]
//   pdfprobe render-pages FILE WIDTH [--annots] [--password P]
//   pdfprobe roundtrip FILE OUT [--password P]
//   pdfprobe regen FILE OUT [--pages A-B] [--password P]
//   pdfprobe text FILE PAGE [--password P]
//   pdfprobe paras FILE PAGE [--password P]
//   pdfprobe find FILE WORD [--case] [--word] [--password P]
//   pdfprobe fonts FILE [--password P]
//   pdfprobe forms FILE [--password P]
//   pdfprobe pages combine|split|insert ... (probe_pages.cpp)
//   pdfprobe picture SOURCE OUT.pdf [--page N] [--password P] [--preview OUT.png]
//                 (probe_picture.cpp)
//   pdfprobe jbig2 IN.pbm OUT.jb2 (probe_jbig2.cpp)
//   pdfprobe viewer-page|viewer-thumbs|viewer-thumbs-pool|viewer-scroll ...
//   pdfprobe --help | --version
//
// This program loads only the engine (and the page organizer that `pages`
// runs), so that every command starts as fast as the engine allows. The
// viewer commands need the application core: they are run by
// pdfprobe-viewer, built beside this program, which they are handed to.
//
// PAGE is 1-based. Numbers are printed in the C locale.
//
// Exits 0 on success; otherwise prints one line with the reason and exits 1.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IFX_Pause.h"
#include "engine/engine_version.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "contentedit/paragraphs/CE_EnginePageView.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/text/IPDF_TextPage.h"
#include "engine/text/IPDF_TextPageFind.h"
#include "bench/probe/probe_pages.h"
#include "bench/probe/probe_jbig2.h"
#include "bench/probe/probe_picture.h"

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "pdfprobe: %s\n", reason.c_str());
  return 1;
}

const char* ParseCodeText(DWORD code) {
  switch (code) {
    case PDFPARSE_ERROR_SUCCESS: return "ok";
    case PDFPARSE_ERROR_FILE: return "file error";
    case PDFPARSE_ERROR_FORMAT: return "format error";
    case PDFPARSE_ERROR_PASSWORD: return "password needed";
    case PDFPARSE_ERROR_HANDLER: return "unsupported security handler";
    case PDFPARSE_ERROR_CERT: return "certificate security error";
    default: return "unknown error";
  }
}

struct Options {
  std::vector<std::string> positional;
  std::string password;
  bool incremental = false;
  bool objstm = false;
  std::string encrypt;
  std::string user;
  std::string owner;
  std::string perm;
  bool havePerm = false;
  bool annots = false;
  bool gray = false;
  bool matchCase = false;
  bool wholeWord = false;
  std::string pages;
};

bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = "missing value after " + a;
        return false;
      }
      *out = argv[++i];
      return true;
    };
    if (a == "--password") {
      if (!value(&o->password)) return false;
    } else if (a == "--incremental") {
      o->incremental = true;
    } else if (a == "--annots") {
      o->annots = true;
    } else if (a == "--gray") {
      o->gray = true;
    } else if (a == "--case") {
      o->matchCase = true;
    } else if (a == "--word") {
      o->wholeWord = true;
    } else if (a == "--pages") {
      if (!value(&o->pages)) return false;
    } else if (a == "--objstm") {
      o->objstm = true;
    } else if (a == "--encrypt") {
      if (!value(&o->encrypt)) return false;
    } else if (a == "--user") {
      if (!value(&o->user)) return false;
    } else if (a == "--owner") {
      if (!value(&o->owner)) return false;
    } else if (a == "--perm") {
      if (!value(&o->perm)) return false;
      o->havePerm = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      o->positional.push_back(a);
    }
  }
  return true;
}

int Open(CPDF_Parser* parser, const Options& o) {
  parser->SetPassword(o.password.c_str());
  DWORD code = parser->StartParse(o.positional[0].c_str());
  return static_cast<int>(code);
}

int Info(const Options& o) {
  if (o.positional.size() != 1) return Fail("usage: pdfprobe info FILE [--password P]");
  CPDF_Parser parser;
  int code = Open(&parser, o);
  std::printf("result: %d (%s)\n", code, ParseCodeText(static_cast<DWORD>(code)));
  if (code != PDFPARSE_ERROR_SUCCESS) {
    std::fflush(stdout);
    return Fail(std::string("cannot open ") + o.positional[0] + ": " + ParseCodeText(static_cast<DWORD>(code)));
  }
  CPDF_Document* doc = parser.GetDocument();
  std::printf("pages: %d\n", doc->GetPageCount());
  std::printf("version: %d.%d\n", parser.GetFileVersion() / 10, parser.GetFileVersion() % 10);
  std::printf("xref stream: %s\n", parser.IsXRefStream() ? "yes" : "no");
  std::printf("revisions: %zu\n", parser.GetRevisions().size());
  // Every object read first: an object read past its damage says so only
  // once it is read.
  parser.ReadEveryObject();
  std::printf("repaired: %s\n", parser.IsRepaired() ? "yes" : "no");
  if (parser.IsEncrypted()) {
    std::printf("encryption: %s V=%d R=%d cipher=%s key=%d P=%d\n", parser.GetSecurityFilter().c_str(),
                parser.GetSecurityVersion(), parser.GetSecurityRevision(), parser.GetCipherName().c_str(),
                parser.GetKeyLength(), static_cast<int>(doc->GetUserPermissions()));
    std::printf("authenticated: %s\n", parser.IsOwner() ? "owner" : "user");
  } else {
    std::printf("encryption: none\n");
  }
  return 0;
}

// Ends the process once the command is done: freeing every object of the
// document one by one (and the engine's caches) takes longer than the
// operating system takes to drop the whole process.
[[noreturn]] void ExitNow(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

// Run only as the whole command: the document is not freed (ExitNow).
int Save(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe save FILE OUT [options]");
  CPDF_Parser& parser = *new CPDF_Parser;
  int code = Open(&parser, o);
  if (code != PDFPARSE_ERROR_SUCCESS)
    return Fail(std::string("cannot open ") + o.positional[0] + ": " + ParseCodeText(static_cast<DWORD>(code)));
  CPDF_Creator creator(parser.GetDocument());
  if (!o.encrypt.empty()) {
    int method = 0;
    if (o.encrypt == "rc4-128") method = FPDFCREATE_SECURITY_RC4_128;
    else if (o.encrypt == "aes-128") method = FPDFCREATE_SECURITY_AES_128;
    else if (o.encrypt == "aes-256") method = FPDFCREATE_SECURITY_AES_256;
    else return Fail("unknown encryption " + o.encrypt + " (use rc4-128, aes-128 or aes-256)");
    long perm = -4;
    if (o.havePerm) {
      char* end = nullptr;
      perm = std::strtol(o.perm.c_str(), &end, 0);
      if (!end || *end || o.perm.empty()) return Fail("bad permission value " + o.perm);
    }
    if (!creator.SetStandardSecurity(method, o.user.c_str(), o.owner.c_str(), static_cast<DWORD>(perm)))
      return Fail("passwords are too long");
  } else if (!o.user.empty() || !o.owner.empty() || o.havePerm) {
    return Fail("--user, --owner and --perm need --encrypt");
  }
  DWORD flags = 0;
  if (o.incremental) flags |= FPDFCREATE_INCREMENTAL;
  if (o.objstm) flags |= FPDFCREATE_OBJECTSTREAM;
  if (!creator.Create(o.positional[1].c_str(), flags))
    return Fail("cannot save " + o.positional[1] + ": " + creator.GetLastError().ToStdString());
  return 0;
}


// An opened document; the document's fonts are released before the parser
// takes the document away.
class OpenedFile {
 public:
  ~OpenedFile() {
    if (m_pDoc) CPDF_Font::ReleaseDocumentFonts(m_pDoc);
  }
  // Empty on success, else the reason.
  std::string Open(const Options& o) {
    int code = ::Open(&m_Parser, o);
    if (code != PDFPARSE_ERROR_SUCCESS)
      return "cannot open " + o.positional[0] + ": " + ParseCodeText(static_cast<DWORD>(code));
    m_pDoc = m_Parser.GetDocument();
    if (!m_pDoc) return "cannot open " + o.positional[0] + ": no document";
    return std::string();
  }
  CPDF_Document* doc() const { return m_pDoc; }

 private:
  CPDF_Parser m_Parser;
  CPDF_Document* m_pDoc = nullptr;
};

// A whole positive number; FALSE for anything else.
bool ParsePositive(const std::string& text, long max, long* out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < 1 || v > max) return false;
  *out = v;
  return true;
}

// Tells on standard error that a page's content was cut at the engine's
// cap or had streams left out (a damaged or hostile page); the command
// still does its work.
void ReportCutContent(const CPDF_Page& page, const std::string& number) {
  if (page.IsContentCut())
    std::fprintf(stderr,
                 "pdfprobe: page %s is damaged: part of its content was left out (more than a page may hold, "
                 "or streams that cannot hold content)\n",
                 number.c_str());
}

// Loads page PAGE (1-based text) of the document and parses its content.
// bParse: also parse the page objects (drawing does not need them).
std::string LoadPage(CPDF_Document* doc, const std::string& pageText, CPDF_Page* page, bool bParse = true) {
  long number = 0;
  int count = doc->GetPageCount();
  if (!ParsePositive(pageText, 1L << 30, &number) || number > count)
    return "bad page number " + pageText + " (the document has " + std::to_string(count) + " pages)";
  CPDF_Dictionary* dict = doc->GetPage(static_cast<int>(number - 1));
  if (!dict || !page->Load(doc, dict)) return "cannot load page " + pageText;
  if (bParse) page->ParseContent();
  return std::string();
}

std::string Utf8(const CFX_WideString& text) {
  CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), bytes.GetLength());
}

enum class DrawResult { kDrawn, kDamaged, kNotDone, kNoDevice };

// The page drawn whole into `bitmap` (its size), with its annotations and
// widgets when asked. Without a pause the renderer draws the page in one
// pass per layer, as printing and export do.
DrawResult DrawWholePage(CPDF_Page* page, CFX_DIBitmap* bitmap, bool gray, bool withAnnots) {
  CFX_FxgeDevice device;
  if (!device.Attach(bitmap)) return DrawResult::kNoDevice;
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, bitmap->GetWidth(), bitmap->GetHeight(), 0);
  CPDF_RenderOptions options;
  if (gray) options.m_ColorMode = RENDER_COLOR_GRAY;
  options.m_bDrawAnnots = withAnnots ? TRUE : FALSE;
  CPDF_RenderContext context(page);
  context.AppendObjectList(page, &matrix);
  std::unique_ptr<CPDF_AnnotDisplayList> annots;
  if (withAnnots) {
    annots = std::make_unique<CPDF_AnnotDisplayList>(page);
    context.AppendAnnotList(annots.get(), page, &matrix, FALSE, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS);
  }
  CPDF_ProgressiveRenderer renderer(&context, &device, &options);
  renderer.Start(nullptr);
  if (renderer.GetStatus() != CPDF_ProgressiveRenderer::Done) return DrawResult::kNotDone;
  return renderer.HadErrors() ? DrawResult::kDamaged : DrawResult::kDrawn;
}

int Render(const Options& o) {
  if (o.positional.size() != 4)
    return Fail("usage: pdfprobe render FILE PAGE DPI OUT.png [--annots] [--gray] [--password P]");
  long dpi = 0;
  if (!ParsePositive(o.positional[2], 2400, &dpi)) return Fail("bad resolution " + o.positional[2] + " (1 to 2400)");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  CPDF_Page page;
  error = LoadPage(file.doc(), o.positional[1], &page, false);
  if (!error.empty()) return Fail(error);

  const double scale = static_cast<double>(dpi) / 72.0;
  const double w = page.GetPageWidth() * scale;
  const double h = page.GetPageHeight() * scale;
  // Whole pixels covering the page; a hair of tolerance keeps exact sizes exact.
  const int width = static_cast<int>(std::ceil(w - 0.01));
  const int height = static_cast<int>(std::ceil(h - 0.01));
  if (width < 1 || height < 1 || static_cast<double>(width) * height > 400.0e6)
    return Fail("page size " + std::to_string(width) + "x" + std::to_string(height) + " cannot be drawn");

  // Opaque: the page is drawn on white, and the PNG needs no alpha channel.
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(width, height, FXDIB_Rgb32)) return Fail("out of memory for the page bitmap");
  bitmap.Clear(0xFFFFFFFF);
  const DrawResult drawn = DrawWholePage(&page, &bitmap, o.gray, o.annots);
  if (drawn == DrawResult::kNoDevice) return Fail("cannot draw on the page bitmap");
  if (drawn == DrawResult::kNotDone) return Fail("page " + o.positional[1] + " could not be drawn");
  // What could be drawn is written; the damage is told, and the run still succeeds.
  if (drawn == DrawResult::kDamaged)
    std::fprintf(stderr, "pdfprobe: page %s is damaged: part of its content could not be drawn\n",
                 o.positional[1].c_str());

  std::vector<uint8_t> png;
  CFX_DIBAttribute attr;
  attr.m_nXDPI = attr.m_nYDPI = static_cast<int>(dpi);
  attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
  if (!FXCodec_PngEncode(&bitmap, FALSE, &attr, &png)) return Fail("cannot encode the page as PNG");
  if (!FXCodec_WriteFile(CFX_ByteString(o.positional[3].c_str()), png)) return Fail("cannot write " + o.positional[3]);
  return 0;
}

// Every page drawn one after the other on this thread, each into a bitmap of
// its own at the document window's fixed zoom (a letter page `WIDTH` pixels
// wide), as the window draws a page: opaque 24-bit, filled white first. The
// time is the engine's own drawing, without the window's work around it.
int RenderPages(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe render-pages FILE WIDTH [--annots] [--password P]");
  long letterWidth = 0;
  if (!ParsePositive(o.positional[1], 20000, &letterWidth)) return Fail("bad width " + o.positional[1]);
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  const double scale = static_cast<double>(letterWidth) / 612.0;
  const int count = file.doc()->GetPageCount();
  const auto start = std::chrono::steady_clock::now();
  int damaged = 0;
  for (int i = 0; i < count; ++i) {
    CPDF_Page page;
    error = LoadPage(file.doc(), std::to_string(i + 1), &page, false);
    if (!error.empty()) return Fail(error);
    const int width = std::max(1, static_cast<int>(page.GetPageWidth() * scale + 0.5));
    const int height = std::max(1, static_cast<int>(page.GetPageHeight() * scale + 0.5));
    CFX_DIBitmap bitmap;
    if (!bitmap.Create(width, height, FXDIB_Rgb)) return Fail("out of memory for page " + std::to_string(i + 1));
    bitmap.Clear(0xFFFFFFFF);
    const DrawResult drawn = DrawWholePage(&page, &bitmap, false, o.annots);
    if (drawn == DrawResult::kNoDevice) return Fail("cannot draw on the page bitmap");
    if (drawn != DrawResult::kDrawn) ++damaged;
  }
  std::printf("render-pages: %.1f ms (%d pages, %d damaged)\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), count,
              damaged);
  return 0;
}

int Roundtrip(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe roundtrip FILE OUT [--password P]");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  CPDF_Document* doc = file.doc();
  const int count = doc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* dict = doc->GetPage(i);
    CPDF_Page page;
    if (!dict || !page.Load(doc, dict)) return Fail("cannot load page " + std::to_string(i + 1));
    page.ParseContent();
    CPDF_ContentGenerator generator(&page);
    generator.GenerateContent();
  }
  CPDF_Creator creator(doc);
  if (!creator.Create(o.positional[1].c_str(), 0))
    return Fail("cannot save " + o.positional[1] + ": " + creator.GetLastError().ToStdString());
  return 0;
}

// Parses "A-B" or "A" (1-based, within 1..count) into a 0-based range.
bool ParsePageRange(const std::string& text, int count, int* first, int* last) {
  int a = 0, b = 0;
  char dash = 0, extra = 0;
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
  if (n == 1) b = a;
  else if (n != 3 || dash != '-') return false;
  if (a < 1 || b < a || b > count) return false;
  *first = a - 1;
  *last = b - 1;
  return true;
}

// Writes the content of pages again through the content editor's writer
// (every page, or those of --pages) and saves the whole document.
int Regen(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe regen FILE OUT [--pages A-B] [--password P]");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  CPDF_Document* doc = file.doc();
  const int count = doc->GetPageCount();
  int first = 0, last = count - 1;
  if (!o.pages.empty() && !ParsePageRange(o.pages, count, &first, &last))
    return Fail("page range " + o.pages + " is not within 1-" + std::to_string(count));
  for (int i = first; i <= last; ++i) {
    CPDF_Dictionary* dict = doc->GetPage(i);
    CPDF_Page page;
    if (!dict || !page.Load(doc, dict)) return Fail("cannot load page " + std::to_string(i + 1));
    page.ParseContent();
    // A page whose content was cut at the cap keeps its content as it is.
    ReportCutContent(page, std::to_string(i + 1));
    CPDE_ContentGenerator(&page).GenerateContent();
  }
  CPDF_Creator creator(doc);
  if (!creator.Create(o.positional[1].c_str(), 0))
    return Fail("cannot save " + o.positional[1] + ": " + creator.GetLastError().ToStdString());
  return 0;
}

int Text(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe text FILE PAGE [--password P]");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  CPDF_Page page;
  error = LoadPage(file.doc(), o.positional[1], &page);
  if (!error.empty()) return Fail(error);
  std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page));
  if (!textPage || !textPage->ParseTextPage()) return Fail("cannot read the text of page " + o.positional[1]);
  // The engine ends lines with CR LF; this tool prints Unix lines.
  const std::string raw = Utf8(textPage->GetPageText());
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i)
    if (raw[i] != '\r' || i + 1 >= raw.size() || raw[i + 1] != '\n') text += raw[i];
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
  ReportCutContent(page, o.positional[1]);
  return 0;
}

// The paragraphs content editing finds on a page, one line each: id,
// rectangle (left bottom right top), object indices and the text.
int Paras(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe paras FILE PAGE [--password P]");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  long number = 0;
  const int count = file.doc()->GetPageCount();
  if (!ParsePositive(o.positional[1], 1L << 30, &number) || number > count)
    return Fail("bad page number " + o.positional[1] + " (the document has " + std::to_string(count) + " pages)");
  CE_EngineDocument doc(file.doc());
  IPDE_PEPage* page = doc.GetPage(static_cast<int>(number - 1));
  if (!page || !page->GetPDFPage()) return Fail("cannot load page " + o.positional[1]);
  CPDE_CE_ParaBuilder builder;
  const CE_ParaList* paras = builder.GetPageParas(&doc, page);
  const size_t total = paras ? paras->size() : 0;
  std::printf("%zu paragraphs\n", total);
  for (size_t i = 0; i < total; ++i) {
    const CE_ParaInfo& p = (*paras)[i];
    std::printf("%d: %.2f %.2f %.2f %.2f [", p.id, p.rect.left, p.rect.bottom, p.rect.right, p.rect.top);
    for (size_t k = 0; k < p.indices.size(); ++k) std::printf(k ? " %d" : "%d", p.indices[k]);
    CFX_WideString text;
    for (const CPDF_PageObject* obj : p.objects) {
      const auto* t = obj && obj->GetType() == PDFPAGE_TEXT ? static_cast<const CPDF_TextObject*>(obj) : nullptr;
      CPDF_Font* font = t ? t->GetFont() : nullptr;
      if (!font) continue;
      if (!text.IsEmpty()) text += L' ';
      for (DWORD code : t->GetCharCodes())
        if (code != static_cast<DWORD>(-1)) text += font->UnicodeFromCharCode(code);
    }
    std::printf("] %s\n", Utf8(text).c_str());
  }
  return 0;
}

int Find(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe find FILE WORD [--case] [--word] [--password P]");
  CFX_WideString word = CFX_WideString::FromUTF8(o.positional[1]);
  if (word.IsEmpty()) return Fail("nothing to find");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  int flags = 0;
  if (o.matchCase) flags |= FPDFTEXT_MATCHCASE;
  if (o.wholeWord) flags |= FPDFTEXT_MATCHWHOLEWORD;
  const int count = file.doc()->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Page page;
    error = LoadPage(file.doc(), std::to_string(i + 1), &page);
    if (!error.empty()) return Fail(error);
    std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(&page));
    if (!textPage || !textPage->ParseTextPage()) return Fail("cannot read the text of page " + std::to_string(i + 1));
    std::unique_ptr<IPDF_TextPageFind> finder(IPDF_TextPageFind::CreatePageFind(textPage.get()));
    if (!finder) return Fail("cannot search page " + std::to_string(i + 1));
    for (BOOL found = finder->FindFirst(word, flags); found; found = finder->FindNext()) {
      CFX_RectArray rects;
      finder->GetRectArray(rects);
      if (rects.GetSize() == 0) continue;
      // One line per hit: the box around all of its pieces.
      CFX_FloatRect box = rects[0];
      for (int r = 1; r < rects.GetSize(); ++r) box.Union(rects[r]);
      // %.2f follows the C locale: this program never sets another.
      std::printf("page %d: %.2f %.2f %.2f %.2f\n", i + 1, box.left, box.bottom, box.right, box.top);
    }
  }
  return 0;
}

// Fonts named by a resource dictionary, and by the forms, patterns and
// Type 3 glyphs it reaches; each dictionary once.
void CollectFonts(CPDF_Dictionary* resources, std::set<const void*>* seen, std::vector<CPDF_Dictionary*>* fonts,
                  int depth) {
  if (!resources || depth > 32 || !seen->insert(resources).second) return;
  if (CPDF_Dictionary* fontDict = resources->GetDict("Font")) {
    for (const CFX_ByteString& key : fontDict->GetKeys()) {
      CPDF_Dictionary* font = fontDict->GetDict(std::string_view(key.c_str(), key.GetLength()));
      if (!font || !seen->insert(font).second) continue;
      fonts->push_back(font);
      // A Type 3 font's glyphs name resources of their own.
      CollectFonts(font->GetDict("Resources"), seen, fonts, depth + 1);
    }
  }
  for (const char* kind : {"XObject", "Pattern"}) {
    CPDF_Dictionary* group = resources->GetDict(kind);
    if (!group) continue;
    for (const CFX_ByteString& key : group->GetKeys()) {
      CPDF_Object* obj = group->GetElementValue(std::string_view(key.c_str(), key.GetLength()));
      CPDF_Dictionary* dict = nullptr;
      if (obj && obj->IsStream()) dict = static_cast<CPDF_Stream*>(obj)->GetDict();
      else if (obj && obj->IsDictionary()) dict = static_cast<CPDF_Dictionary*>(obj);
      if (dict) CollectFonts(dict->GetDict("Resources"), seen, fonts, depth + 1);
    }
  }
}

void CollectAppearanceFonts(CPDF_Object* appearance, std::set<const void*>* seen,
                            std::vector<CPDF_Dictionary*>* fonts) {
  if (appearance && appearance->IsStream())
    CollectFonts(static_cast<CPDF_Stream*>(appearance)->GetDict()->GetDict("Resources"), seen, fonts, 1);
}

const char* FontTypeText(const CPDF_Font* font, CPDF_Dictionary* dict) {
  switch (font->GetFontType()) {
    case PDFFONT_TYPE1: return dict->GetString("Subtype") == "MMType1" ? "MMType1" : "Type1";
    case PDFFONT_TRUETYPE: return "TrueType";
    case PDFFONT_TYPE3: return "Type3";
    case PDFFONT_CIDFONT: return "Type0";
    default: return "unknown";
  }
}

int Fonts(const Options& o) {
  if (o.positional.size() != 1) return Fail("usage: pdfprobe fonts FILE [--password P]");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  CPDF_Document* doc = file.doc();
  std::set<const void*> seen;
  std::vector<CPDF_Dictionary*> fonts;
  const int count = doc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* dict = doc->GetPage(i);
    CPDF_Page page;
    if (!dict || !page.Load(doc, dict)) return Fail("cannot load page " + std::to_string(i + 1));
    CPDF_Object* resources = page.GetPageAttr("Resources");
    if (resources && resources->GetDirect() && resources->GetDirect()->IsDictionary())
      CollectFonts(static_cast<CPDF_Dictionary*>(resources->GetDirect()), &seen, &fonts, 0);
    // Normal annotation appearances draw text of their own.
    CPDF_Array* annots = dict->GetArray("Annots");
    for (DWORD a = 0; annots && a < annots->GetCount(); ++a) {
      CPDF_Dictionary* annot = annots->GetDict(a);
      CPDF_Dictionary* ap = annot ? annot->GetDict("AP") : nullptr;
      CPDF_Object* appearance = ap ? ap->GetElementValue("N") : nullptr;
      CollectAppearanceFonts(appearance, &seen, &fonts);
      if (appearance && appearance->IsDictionary()) {
        // Appearance states (On, Off, ...) each have a stream.
        CPDF_Dictionary* states = static_cast<CPDF_Dictionary*>(appearance);
        for (const CFX_ByteString& key : states->GetKeys())
          CollectAppearanceFonts(states->GetElementValue(std::string_view(key.c_str(), key.GetLength())), &seen,
                                 &fonts);
      }
    }
  }
  for (CPDF_Dictionary* dict : fonts) {
    CPDF_Font* font = CPDF_Font::LoadFont(doc, dict);
    CFX_ByteString base = dict->GetString("BaseFont");
    if (base.IsEmpty()) base = "[none]";
    if (!font) {
      std::printf("%u unknown %s no no\n", static_cast<unsigned>(dict->GetObjNum()), base.c_str());
      continue;
    }
    std::printf("%u %s %s %s %s\n", static_cast<unsigned>(dict->GetObjNum()), FontTypeText(font, dict), base.c_str(),
                font->IsEmbedded() ? "yes" : "no", font->IsUnicodeCompatible() ? "yes" : "no");
  }
  return 0;
}

const char* FieldTypeText(CPDF_FormField::Type type) {
  switch (type) {
    case CPDF_FormField::PushButton: return "pushbutton";
    case CPDF_FormField::RadioButton: return "radiobutton";
    case CPDF_FormField::CheckBox: return "checkbox";
    case CPDF_FormField::Text: return "text";
    case CPDF_FormField::RichText: return "richtext";
    case CPDF_FormField::File: return "file";
    case CPDF_FormField::ListBox: return "listbox";
    case CPDF_FormField::ComboBox: return "combobox";
    case CPDF_FormField::Sign: return "signature";
    default: return "unknown";
  }
}

// Line breaks and tabs of a value would break the one-line-per-field output.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

int Forms(const Options& o) {
  if (o.positional.size() != 1) return Fail("usage: pdfprobe forms FILE [--password P]");
  OpenedFile file;
  std::string error = file.Open(o);
  if (!error.empty()) return Fail(error);
  CPDF_InterForm form(file.doc());
  const DWORD count = form.CountFields();
  for (DWORD i = 0; i < count; ++i) {
    CPDF_FormField* field = form.GetField(i);
    if (!field) continue;
    // Tab-separated: names and values may hold spaces.
    std::printf("%s\t%s\t%s\n", OneLine(Utf8(field->GetFullName())).c_str(), FieldTypeText(field->GetType()),
                OneLine(Utf8(field->GetValue())).c_str());
  }
  return 0;
}

// Hands a viewer command to pdfprobe-viewer beside this program, with the
// same arguments; returns only when it cannot be started.
int RunViewerProbe(char** argv) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return Fail("cannot find pdfprobe-viewer: the program's own path is unknown");
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.rfind('/') + 1) + "pdfprobe-viewer";
  argv[0] = path.data();
  ::execv(path.c_str(), argv);
  return Fail("cannot start " + path + ": " + std::strerror(errno));
}

const char kUsage[] =
    "Usage: pdfprobe COMMAND ARGUMENT... [--password P]\n"
    "  info FILE\n"
    "  save FILE OUT [--incremental] [--objstm]\n"
    "                [--encrypt rc4-128|aes-128|aes-256 --user U --owner O --perm P]\n"
    "  render FILE PAGE DPI OUT.png [--annots] [--gray]\n"
    "  render-pages FILE WIDTH [--annots]\n"
    "  roundtrip FILE OUT\n"
    "  regen FILE OUT [--pages A-B]\n"
    "  text FILE PAGE\n"
    "  paras FILE PAGE\n"
    "  find FILE WORD [--case] [--word]\n"
    "  fonts FILE\n"
    "  forms FILE\n"
    "  pages combine OUT.pdf IN.pdf...\n"
    "  pages split IN.pdf OUTPREFIX\n"
    "  pages insert A.pdf B.pdf AT OUT.pdf\n"
    "  picture SOURCE OUT.pdf [--page N] [--preview OUT.png]\n"
    "  jbig2 IN.pbm OUT.jb2\n"
    "  viewer-page|viewer-thumbs|viewer-thumbs-pool|viewer-scroll ...\n"
    "  --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("pdfprobe %s\n", engine::GetEngineVersion());
    return 0;
  }
  if (name == "pages")
    return probe::Pages(std::vector<std::string>(argv + 2, argv + argc));
  if (name == "picture") return probe::Picture(std::vector<std::string>(argv + 2, argv + argc));
  if (name == "jbig2") return probe::Jbig2(std::vector<std::string>(argv + 2, argv + argc));
  if (name.rfind("viewer-", 0) == 0) return RunViewerProbe(argv);
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) return Fail(error);
  std::string command = argv[1];
  if (command == "info") return Info(o);
  if (command == "save") ExitNow(Save(o));
  if (command == "render") return Render(o);
  if (command == "render-pages") return RenderPages(o);
  if (command == "roundtrip") return Roundtrip(o);
  if (command == "regen") return Regen(o);
  if (command == "text") return Text(o);
  if (command == "paras") return Paras(o);
  if (command == "find") return Find(o);
  if (command == "fonts") return Fonts(o);
  if (command == "forms") return Forms(o);
  return Fail("unknown command " + command);
}
