/*
 * Exports a range of pages of the active document as image files. Export asks for the pages and
 * the output, reads the stored settings of the chosen format into members, and ExportPages then
 * renders and writes page by page, or gathers the bitmaps for a single TIFF. RenderPageForExport
 * reports through a status whether the loop goes on, skips the page or ends. Format, resolution,
 * colour space and user unit are members shared by these steps, so they must be set before
 * rendering starts. Page numbers count from 1 in the loops and from 0 in the document.
 */
#include "print/export/CExportImages.h"

#include <cmath>
#include <mutex>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/sysinfo/memory_info.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/win_ui_types.h"
#include "print/export/CErrorDlg.h"
#include "print/export/CExport_CodecManager.h"
#include "print/export/CFXExport_Module.h"
#include "print/export/CPageSelectDlg.h"
#include "print/export/CSaveAsSettingDlg.h"
#include "print/export/export_text.h"

namespace {

// One source for the whole process, built at first use. An empty function means that the platform
// is asked instead.
std::function<uint64_t()>& MemorySource() {
  static std::function<uint64_t()> source;
  return source;
}

uint64_t AvailableMemory() {
  if (MemorySource())
    return MemorySource()();
  return platform::GetAvailablePhysicalMemory();
}

// Falls back to 0, the first page, when a link of the chain from document to page is missing.
int CurrentPageIndex(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPageIndex() : 0;
}

// Accepts both kinds of separator: "C:\docs/a.pdf" has them at 2 and 7, and 7 wins. Without a
// separator the result is -1, so callers that take Mid(result + 1) get the whole string.
int LastSeparator(const CFX_WideString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

}  // namespace

CExportImages::CExportImages(IPDE_App* host) : m_pHost(host) {}

CExportImages::~CExportImages() = default;

void CExportImages::SetAvailableMemorySource(std::function<uint64_t()> source) { MemorySource() = std::move(source); }

IPDE_App* CExportImages::Host() const { return m_pHost ? m_pHost : static_cast<IPDE_App*>(GetHostApp()); }

// The returned manager belongs to the module or to this object, so callers must not delete it.
CExport_CodecManager* CExportImages::Codecs() const {
  if (CExport_CodecManager* pCodecs = GetConvertCodecManager(Host()))
    return pCodecs;
  // Without the module (a program that links the export alone) the export
  // keeps encoders of its own.
  if (!m_pOwnCodecs)
    const_cast<CExportImages*>(this)->m_pOwnCodecs = std::make_unique<CExport_CodecManager>();
  return m_pOwnCodecs.get();
}

int CExportImages::ScreenDpi() const { return platform::GetDpiProvider()->GetLogicalDpi(); }

CFX_WideString CExportImages::LangText(unsigned id, const FX_WCHAR* fallback) const {
  CFX_WideString text;
  if (IPDE_App* pHost = Host())
    pHost->LoadLangString(text, "Quillon", id);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// Returns 0 when there is no UI manager. That equals no button id, so the yes/no questions below
// take it as not yes.
int CExportImages::Message(const CFX_WideString& text, unsigned style) {
  IPDE_App* pHost = Host();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), style, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

// Returns 0 when there is no document or a dialog is cancelled. 1 means that the export was run,
// not that files were written; writtenFiles tells that.
int CExportImages::Export(int nFormat) {
  IPDE_App* pHost = Host();
  IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
  if (!pDoc || !pDoc->GetPDFDocument())
    return 0;
  pdfDocument = pDoc->GetPDFDocument();
  // 2. The proposed name: the document's without folder and extension.
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  CFX_WideString name = path.Mid(LastSeparator(path) + 1);
  const int dot = name.ReverseFind(u'.');
  // A dot at position 0 is part of the name, not the start of an extension. "report.v2.pdf"
  // becomes "report.v2", while ".pdf" stays whole.
  if (dot > 0)
    name = name.Left(dot);
  const CFX_WideString folder = LastSeparator(path) >= 0 ? path.Left(LastSeparator(path) + 1) : CFX_WideString();
  // 3. The pages.
  CPageSelectDlg pages(pHost, nullptr);
  pages.m_nCurrentPageIndex = CurrentPageIndex(pDoc);
  pages.m_nPageCount = pDoc->GetPageCount();
  if (pages.DoModal() != IDOK)
    return 0;
  firstPage = pages.GetFromPage();
  lastPage = pages.GetToPage();
  // 4, 5.
  format = nFormat;
  if (!ChooseOutput(folder + name, &format))
    return 0;
  ExportPages();
  return 1;
}

bool CExportImages::ChooseOutput(const CFX_WideString& proposed, int* pFormat) {
  // A format outside 1 to 5 opens the dialog on JPEG.
  const int initial = *pFormat >= 1 && *pFormat <= 5 ? *pFormat : kExportJpeg;
  CSaveAsSettingDlg dialog(Host(), 1, 0, u"jpg", proposed, 0x4 /* OFN_HIDEREADONLY */, ExportImageFilter(initial),
                           nullptr, initial, 1);
  if (dialog.DoModal() != IDOK)
    return false;
  CFX_WideString path = dialog.GetPathName();
  path.TrimRight();
  const CFX_WideString file = path.Mid(LastSeparator(path) + 1);
  const int dot = file.ReverseFind(u'.');
  const CFX_WideString extension = dot >= 0 ? file.Mid(dot + 1) : CFX_WideString();
  // A name without an extension is of the file type the dialog showed.
  const int chosen = dot < 0 ? dialog.FormatOfFilterIndex(dialog.GetFilterIndex())
                             : CSaveAsSettingDlg::FormatFromExtension(extension);
  // A name with an unknown extension ends the export here, before settings or the output path are
  // changed.
  if (chosen == kExportNone) {
    // Said before any page is rendered: nothing could be written.
    CFX_WideString text;
    text.Format(u"\"%s\" is not a file type of this export. Choose PNG, JPEG, TIFF, BMP or JPEG2000.", file.c_str());
    Message(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  *pFormat = chosen;
  // Read after the dialog has closed, so settings stored while it was open count. The format must
  // be final, since it selects the keys.
  ReadSettings(chosen);
  SplitOutputPath(path, &outputFolder, &baseName);
  if (IReader_RegistryManager* pRegistry = Host() ? Host()->GetRegistryManager() : nullptr)
    pRegistry->WriteInt(kPage2ImageSection, u"SaveDestType", chosen);
  return true;
}

void CExportImages::ReadSettings(int nFormat) {
  IReader_RegistryManager* pRegistry = Host() ? Host()->GetRegistryManager() : nullptr;
  // Without a registry the defaults apply, so an export still has a full set of values.
  auto read = [pRegistry](const FX_WCHAR* key, int defValue) {
    return pRegistry ? pRegistry->GetInt(kPage2ImageSection, key, defValue) : defValue;
  };
  // The typed resolution is one text shared by the formats; each format has an index of its own,
  // which the settings dialogs store as -1 for a typed value.
  CFX_WideString user;
  if (pRegistry)
    pRegistry->GetString(user, kPage2ImageSection, u"UserResolution", u"");
  switch (nFormat) {
    case kExportPng:
      pngInterlace = read(u"Png_Interlace", 0);
      colorSpace = read(u"Png_ColorSpace", 0);
      resolution = ResolutionFromIndex(read(u"Png_Resolution", 0), user);
      break;
    case kExportJpeg:
      jpegColorQuality = JpegQualityFromIndex(read(u"Jpeg_Quality_Color", 2), false);
      jpegGrayQuality = JpegQualityFromIndex(read(u"Jpeg_Quality_GRAY", 2), true);
      colorSpace = read(u"Jpeg_Colorspace", 0);
      resolution = ResolutionFromIndex(read(u"Jpeg_Resolution", 0), user);
      break;
    case kExportTiff:
      colorSpace = read(u"Tiff_Colorspace", 0);
      resolution = ResolutionFromIndex(read(u"Tiff_Resolution", 0), user);
      tiffDestType = read(u"Tiff_DestType", 0);
      break;
    case kExportBmp:
      colorSpace = read(u"Bmp_Colorspace", 0);
      resolution = ResolutionFromIndex(read(u"Bmp_Resolution", 0), user);
      break;
    case kExportJpx:
      jpxTileSize = read(u"Jpx_TileSize", 256);
      jpxColorRate = JpxRateFromIndex(read(u"Jpx_Quality_Color", 3), false);
      jpxGrayRate = JpxRateFromIndex(read(u"Jpx_Quality_GRAY", 3), true);
      colorSpace = read(u"Jpx_Colorspace", 0);
      resolution = ResolutionFromIndex(read(u"Jpx_Resolution", 0), user);
      break;
    default:
      break;
  }
  // 0 stands for no fixed resolution: PagePixelSize and MakeImageAttributes then use the screen's
  // dpi.
  if (resolution < 0)
    resolution = 0;
}

void CExportImages::SplitOutputPath(const CFX_WideString& path, CFX_WideString* pFolder, CFX_WideString* pBase) {
  CFX_WideString trimmed = path;
  trimmed.TrimRight();
  const int slash = LastSeparator(trimmed);
  *pFolder = slash >= 0 ? trimmed.Left(slash + 1) : CFX_WideString();
  const CFX_WideString file = trimmed.Mid(slash + 1);
  // The extension's letters stay in the base name, without their dot
  // ("scan.png" gives "scanpng"): the pages add "_PageN.ext".
  const int dot = file.ReverseFind(u'.');
  if (dot < 0) {
    *pBase = file;
    return;
  }
  // The cut is at the last dot, so earlier ones stay in the name: "/out/scan.v2.png" gives the
  // folder "/out/" and the base "scan.v2png".
  CFX_WideString extension = file.Mid(dot);
  extension.Remove(u'.');
  *pBase = file.Left(dot) + extension;
}

void CExportImages::SetFormatTexts() {
  fileExtension = ExportExtensionOf(format);
  formatName = ExportFormatNameOf(format);
  formatLabel = format == kExportNone ? CFX_WideString() : LangText(33452, u"Format:") + formatName;
}

// Returns true when the user has cancelled. Without a progress window there is nothing to cancel
// with, and the answer is false.
bool CExportImages::UpdateProgress(IReader_UIProgress* pProgress, const CFX_WideString& text, int position) {
  if (!pProgress)
    return false;
  pProgress->SetText(text);
  pProgress->SetPos(position);
  // Messages are pumped before the flag is read, so that a click on cancel waiting in the queue is
  // noticed in this same call.
  pProgress->PumpMessages();
  return pProgress->IsCancelled() != 0;
}

void CExportImages::ExportPages() {
  writtenFiles.clear();
  // A destination type of 0 puts the pages into one TIFF file; other values write a TIFF per page
  // like the other formats.
  if (format == kExportTiff && tiffDestType == 0) {
    ExportPagesToOneTiff();
    return;
  }
  SetFormatTexts();
  IReader_UIMgr* pUIMgr = Host() ? Host()->GetUIMgr() : nullptr;
  progress = pUIMgr ? pUIMgr->CreateProgress(nullptr, 1) : nullptr;
  if (progress)
    progress->SetRange(0, 100);
  UpdateProgress(progress, formatLabel, 1);
  const CFX_WideString step = LangText(33454, u"%s Processing page %d (page %d ~ %d)");
  for (int p = firstPage; p <= lastPage; ++p) {
    currentPageNumber = p;
    // A single page keeps the plain format label, since a page count would say nothing.
    if (firstPage != lastPage) {
      CFX_WideString text;
      text.Format(step.c_str(), formatLabel.c_str(), p, firstPage, lastPage);
      // The bar moves before the page is rendered. For pages 3 to 6, page 4 gives (4 - 3 + 1) *
      // 100 / 4 = 50, and page 6 shows 100 while it is still being worked on.
      if (UpdateProgress(progress, text, (p - firstPage + 1) * 100 / (lastPage - firstPage + 1)))
        break;
    }
    ExportPageStatus status = RenderFailed;
    std::unique_ptr<CFX_DIBitmap> pBitmap = RenderPageForExport(p - 1, &status);
    // The user chose to leave out a page too large for the memory; the loop goes on with the next
    // one.
    if (status == Skip)
      continue;
    // An empty page ends this loop as well, unlike in ExportPagesToOneTiff, which passes over it.
    // Files of earlier pages stay on disk.
    if (status != Rendered)
      break;
    CFX_WideString name;
    name.Format(u"%s_Page%d%s", baseName.c_str(), p, fileExtension.c_str());
    const bool written = WriteImage(pBitmap.get(), name, outputFolder, format);
    pBitmap.reset();
    // WriteImage also returns true when the user declines to overwrite, so cancelRequested has to
    // be tested besides its result.
    if (!written || cancelRequested)
      break;
  }
  if (pUIMgr && progress)
    pUIMgr->DestroyProgress(progress);
  // The window is gone, so the member must not keep pointing to it.
  progress = nullptr;
}

// Collects the page bitmaps in memory and writes them in one go at the end. Nothing reaches the
// disk before the loop is over, so a cancel leaves no partial file.
void CExportImages::ExportPagesToOneTiff() {
  SetFormatTexts();
  IReader_UIMgr* pUIMgr = Host() ? Host()->GetUIMgr() : nullptr;
  progress = pUIMgr ? pUIMgr->CreateProgress(nullptr, 1) : nullptr;
  if (progress)
    progress->SetRange(0, 100);
  UpdateProgress(progress, formatLabel, 1);
  const CFX_WideString step = LangText(33454, u"%s Processing page %d (page %d ~ %d)");
  std::vector<std::unique_ptr<CFX_DIBitmap>> pages;
  bool write = true;
  for (int p = firstPage; p <= lastPage; ++p) {
    currentPageNumber = p;
    if (firstPage != lastPage) {
      CFX_WideString text;
      text.Format(step.c_str(), formatLabel.c_str(), p, firstPage, lastPage);
      if (UpdateProgress(progress, text, (p - firstPage + 1) * 100 / (lastPage - firstPage + 1))) {
        // Cancelling drops the pages rendered so far, whereas the export to separate files keeps
        // those already written.
        write = false;
        break;
      }
    }
    ExportPageStatus status = RenderFailed;
    std::unique_ptr<CFX_DIBitmap> pBitmap = RenderPageForExport(p - 1, &status);
    if (status == Rendered) {
      pages.push_back(std::move(pBitmap));
      continue;
    }
    if (status == Skip || status == EmptyPage)
      continue;
    // A page that does not render ends the loop with what was collected;
    // a stop or a refusal writes nothing.
    write = status == RenderFailed;
    break;
  }
  if (write && !pages.empty()) {
    // The encoder gets plain pointers; the bitmaps stay owned by pages, which must live until the
    // write is done.
    std::vector<const CFX_DIBitmap*> bitmaps;
    for (const auto& pPage : pages)
      bitmaps.push_back(pPage.get());
    WriteTiffPages(bitmaps, outputFolder, baseName + u".tiff");
  }
  if (pUIMgr && progress)
    pUIMgr->DestroyProgress(progress);
  progress = nullptr;
}

// Gives the page size in pixels. A box of 612 by 792 points with a userUnit of 1 is 8.5 by 11
// inches, which ExportPixels turns into pixels at the chosen or the screen's dpi. userUnit is a
// member, so it must already hold the value of this page.
void CExportImages::PagePixelSize(CPDF_Page* pPage, int64_t* pWidth, int64_t* pHeight) {
  CFX_FloatRect box = pPage->GetPageBBox();
  pPage->GetPageMatrix().TransformRect(box);
  const double width = (box.right - box.left) * static_cast<double>(userUnit) / 72.0;
  const double height = (box.top - box.bottom) * static_cast<double>(userUnit) / 72.0;
  const int dpi = ScreenDpi();
  *pWidth = ExportPixels(width, resolution > 0 ? resolution : dpi);
  *pHeight = ExportPixels(height, resolution > 0 ? resolution : dpi);
}

std::unique_ptr<CFX_DIBitmap> CExportImages::RenderPageForExport(int pageIndex, ExportPageStatus* pStatus) {
  *pStatus = RenderFailed;
  if (!pdfDocument)
    return nullptr;
  // Held until the method returns, so loading, rendering and the questions to the user run under
  // the document's lock.
  std::lock_guard<CPDF_DocumentMutex> lock(pdfDocument->GetMutex());
  CPDF_Dictionary* pDict =
      pageIndex >= 0 && pageIndex < pdfDocument->GetPageCount() ? pdfDocument->GetPage(pageIndex) : nullptr;
  CPDF_Page page;
  // Stays as constructed when the index is out of range or the page does not load; the box test
  // below then decides about such a page too.
  CFX_FloatRect box;
  if (pDict && page.Load(pdfDocument, pDict)) {
    box = page.GetPageBBox();
    page.GetPageMatrix().TransformRect(box);
    const CPDF_Object* pUnit = pDict->GetElementValue("UserUnit");
    // Set before PagePixelSize is called, which reads it. The type is passed along so that an
    // entry that is not a number can be told from a real value.
    userUnit = SaneUserUnit(pUnit ? pDict->GetNumber("UserUnit") : 0, pUnit && pUnit->GetType() == PDFOBJ_NUMBER);
  }
  // 2. An empty box ends the export here.
  if (!(box.right > box.left) || !(box.top > box.bottom)) {
    *pStatus = EmptyPage;
    return nullptr;
  }
  // 3, 4. The size, and room for it.
  int64_t width = 0;
  // Kept in 64 bits so that a huge page at a high resolution can be checked before it is narrowed
  // to int.
  int64_t height = 0;
  PagePixelSize(&page, &width, &height);
  // Rendering goes on with 2 alone, and CheckMemory gives 2 just for sizes that passed
  // FitsExportBitmap, so that check comes before the casts to int below.
  const int memory = CheckMemory(width, height);
  if (memory == 0) {
    *pStatus = Skip;
    return nullptr;
  }
  if (memory == 1) {
    *pStatus = Stop;
    return nullptr;
  }
  // 5, 6.
  std::unique_ptr<CFX_DIBitmap> pBitmap =
      RenderPage(&page, pdfDocument, static_cast<int>(width), static_cast<int>(height));
  if (!pBitmap)
    return nullptr;
  if (colorSpace == 1) {
    // If the conversion fails, the colour bitmap is kept and exported as it is.
    if (std::unique_ptr<CFX_DIBitmap> pGray = ToGray(pBitmap.get()))
      pBitmap = std::move(pGray);
  }
  // 7. A very large bitmap file is asked for.
  if (format == kExportBmp) {
    // Measured after the grey conversion, which cuts the size to about a third. A 24-bit bitmap of
    // 7000 by 5000 has a pitch of 21000 bytes, so 105000000 / 1048576 gives 100.1 and the question
    // appears; in grey it is about 33 and does not.
    const double megabytes = static_cast<double>(pBitmap->GetPitch()) * pBitmap->GetHeight() / 1048576.0;
    if (megabytes > 100) {
      CFX_WideString text;
      text.Format(u"The image you're exporting is larger than %dMB. Do you really want to continue?",
                  static_cast<int>(megabytes));
      CErrorDlg question(Host(), text, currentPageNumber);
      if (question.DoModal() != IDOK) {
        *pStatus = Refused;
        return nullptr;
      }
    }
  }
  *pStatus = Rendered;
  return pBitmap;
}

// Returns 2 to render, 0 to skip the page and 1 to stop the export. RenderPageForExport turns the
// last two into Skip and Stop.
int CExportImages::CheckMemory(int64_t width, int64_t height) {
  // A size beyond the engine's bitmaps counts as too large for the memory.
  const bool fits = FitsExportBitmap(width, height);
  if (fits) {
    const double needed = ExportMemoryNeed(width, height);
    // Compared in megabytes: 2147483648 free bytes count as 2048. The figure is taken afresh for
    // each page.
    const double available = static_cast<double>(AvailableMemory()) / 1048576.0;
    if (available >= needed)
      return 2;
  }
  CFX_WideString text;
  text.Format(u"There is not enough memory to export page %d at this resolution. Skip this page and go on with the "
              u"next one?",
              currentPageNumber);
  // Without a UI manager Message returns 0, so the result is 1 and the export stops rather than
  // skipping pages unasked.
  return Message(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? 0 : 1;
}

std::unique_ptr<CFX_DIBitmap> CExportImages::RenderPage(CPDF_Page* pPage, CPDF_Document* pDoc, int width,
                                                      int height) {
  if (!pPage || !pDoc)
    return nullptr;
  // Layers hidden in the view stay hidden.
  IPDE_PEDocument* pActive = Host() ? Host()->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pActive ? pActive->GetActiveDocView() : nullptr;
  // The context lives on this stack frame and DrawPage uses it by pointer, so the drawing has to
  // finish before this method returns.
  CPDF_OCContext context(pDoc, pView ? CPDF_OCContext::Export : CPDF_OCContext::View);
  if (pView && pView->GetOCContext())
    context.MergeContext(pView->GetOCContext());
  // With neither size given, the page's own width and height serve as pixels, one per unit. A call
  // with just one positive size is passed on unchanged.
  if (width <= 0 && height <= 0) {
    width = static_cast<int>(pPage->GetPageWidth());
    height = static_cast<int>(pPage->GetPageHeight());
  }
  return DrawPage(pPage, width, height, &context);
}

std::unique_ptr<CFX_DIBitmap> CExportImages::DrawPage(CPDF_Page* pPage, int width, int height,
                                                    CPDF_OCContext* pContext) {
  if (!pPage)
    return nullptr;
  // The page's objects exist only after parsing, so this comes before they are added to the render
  // context.
  pPage->ParseContent();
  CPDF_RenderOptions options;
  options.m_ColorMode = RENDER_COLOR_NORMAL;
  options.m_BackColor = 0xFFFFFFFF;
  options.m_ForeColor = 0xFF000000;
  options.m_Flags = RENDER_CLEARTYPE | RENDER_LIMITEDIMAGECACHE;
  options.m_pOCContext = pContext;
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  if (!pBitmap->Create(width, height, FXDIB_Rgb))
    return nullptr;
  // Page content need not cover the whole sheet; the white fill is the paper wherever nothing is
  // painted.
  pBitmap->Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  if (!device.Attach(pBitmap.get()))
    return nullptr;
  CFX_Matrix matrix;
  // Maps the page onto the full bitmap, from 0,0 to width,height, without extra rotation.
  pPage->GetDisplayMatrix(matrix, 0, 0, width, height, 0);
  CPDF_RenderContext render(pPage);
  render.AppendObjectList(pPage, &matrix);
  CPDF_AnnotDisplayList annots(pPage);
  // Annotations and form fields join the same context after the page objects, so they are drawn on
  // top. They must be added before the renderer starts.
  annots.DisplayAnnots(pPage, &render, FALSE, &matrix, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS, &options);
  CPDF_ProgressiveRenderer renderer(&render, &device, &options);
  // Without a pause object the renderer does its work within this one call, so the status can be
  // read right after it.
  renderer.Start(nullptr);
  if (renderer.GetStatus() == CPDF_ProgressiveRenderer::Failed)
    return nullptr;
  // The device lets go of the bitmap before ownership passes to the caller.
  device.Detach();
  return pBitmap;
}

// Returns a new 8-bit bitmap, or null for a source format it does not handle; the source is left
// untouched.
std::unique_ptr<CFX_DIBitmap> CExportImages::ToGray(const CFX_DIBitmap* pBitmap) {
  if (!pBitmap)
    return nullptr;
  const FXDIB_Format source = pBitmap->GetFormat();
  if (source != FXDIB_Rgb && source != FXDIB_Rgb32 && source != FXDIB_Argb)
    return nullptr;
  auto pGray = std::make_unique<CFX_DIBitmap>();
  if (!pGray->Create(pBitmap->GetWidth(), pBitmap->GetHeight(), FXDIB_8bppRgb))
    return nullptr;
  // Bytes per pixel: 3 for plain RGB, 4 for the formats with a filler or alpha byte, which is
  // skipped and not blended.
  const int step = source == FXDIB_Rgb ? 3 : 4;
  for (int y = 0; y < pBitmap->GetHeight(); ++y) {
    const uint8_t* src = pBitmap->GetScanline(y);
    uint8_t* dst = pGray->GetScanline(y);
    // Bytes lie in the order blue, green, red. The weights add up to 100, so the result stays
    // within 0 to 255: red 200, green 100, blue 50 gives 12450 / 100 = 124.
    for (int x = 0; x < pBitmap->GetWidth(); ++x, src += step)
      dst[x] = static_cast<uint8_t>((30 * src[2] + 59 * src[1] + 11 * src[0]) / 100);
  }
  return pGray;
}

// The resolution recorded in the file. It uses the same fallback to the screen's dpi as
// PagePixelSize, so the printed size matches the pixels.
CFX_DIBAttribute CExportImages::MakeImageAttributes(int nFormat) const {
  CFX_DIBAttribute attr;
  const int dpiX = resolution > 0 ? resolution : ScreenDpi();
  const int dpiY = resolution > 0 ? resolution : ScreenDpi();
  // PNG and BMP headers store pixels per metre, so the dpi is converted; 300 dpi is about 11811
  // per metre.
  if (nFormat == kExportPng || nFormat == kExportBmp) {
    attr.m_wDPIUnit = FXCODEC_RESUNIT_METER;
    attr.m_nXDPI = PixelsPerMetre(dpiX);
    attr.m_nYDPI = PixelsPerMetre(dpiY);
  } else {
    attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
    attr.m_nXDPI = dpiX;
    attr.m_nYDPI = dpiY;
  }
  return attr;
}

CFX_WideString CExportImages::PathIn(const CFX_WideString& folder, const CFX_WideString& fileName) const {
  // Also guards the access to the last character below, which an empty folder does not have.
  if (folder.IsEmpty())
    return fileName;
  const FX_WCHAR last = folder[folder.GetLength() - 1];
  return last == u'/' || last == u'\\' ? folder + fileName : folder + u"/" + fileName;
}

// True means that the path may be written. One yes sets overwriteAll and answers for later files
// too; another answer sets cancelRequested, which ends the loop in ExportPages.
bool CExportImages::ConfirmOverwrite(const CFX_WideString& path) {
  if (!ExportFileExists(path) || overwriteAll)
    return true;
  CFX_WideString text;
  text.Format(LangText(33455, u"The File '%s' already exists. Do you want to overwrite it?").c_str(),
              GetDocumentFileName(path).c_str());
  if (Message(text, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    overwriteAll = 1;
    return true;
  }
  cancelRequested = 1;
  return false;
}

bool CExportImages::WriteBytes(const CFX_WideString& path, const std::vector<uint8_t>& bytes) {
  // Callers pass an empty buffer when encoding failed, so a failed encoder and a failed write end
  // in the same message, and no empty file is created.
  if (!bytes.empty() && FXCodec_WriteFile(path.UTF8Encode(), bytes)) {
    writtenFiles.push_back(path);
    return true;
  }
  CFX_WideString text;
  text.Format(u"The file \"%s\" could not be written.", path.c_str());
  Message(text, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// False means that encoding or writing failed. A missing bitmap, no format or a declined overwrite
// gives true, as nothing went wrong.
bool CExportImages::WriteImage(const CFX_DIBitmap* pBitmap, const CFX_WideString& fileName,
                               const CFX_WideString& folder, int nFormat) {
  if (!pBitmap || nFormat == kExportNone)
    return true;
  const CFX_WideString path = PathIn(folder, fileName);
  if (!ConfirmOverwrite(path))
    return true;
  const CFX_DIBAttribute attr = MakeImageAttributes(nFormat);
  // Taken from the bitmap itself and not from colorSpace, so a page whose grey conversion failed
  // gets the colour quality.
  const bool gray = pBitmap->GetFormat() == FXDIB_8bppRgb;
  ExportEncodeOptions options;
  options.pngInterlace = pngInterlace;
  options.jpegQuality = gray ? jpegGrayQuality : jpegColorQuality;
  options.jpxTileSize = JpxTileEdge(jpxTileSize, pBitmap->GetWidth(), pBitmap->GetHeight());
  options.jpxRate = gray ? jpxGrayRate : jpxColorRate;
  std::vector<uint8_t> bytes;
  CExport_CodecManager* pCodecs = Codecs();
  // Clearing drops a partly filled buffer, so WriteBytes reports the failure instead of storing a
  // broken image.
  if (!pCodecs->Encode(nFormat, pBitmap, &attr, options, &bytes))
    bytes.clear();
  return WriteBytes(path, bytes);
}

bool CExportImages::WriteTiffPages(const std::vector<const CFX_DIBitmap*>& pages, const CFX_WideString& folder,
                                   const CFX_WideString& fileName) {
  const CFX_WideString path = PathIn(folder, fileName);
  if (!ConfirmOverwrite(path))
    return true;
  const CFX_DIBAttribute attr = MakeImageAttributes(kExportTiff);
  // The pages share one attribute block by pointer, as they have the same resolution; attr must
  // stay alive until the encoder returns.
  std::vector<const CFX_DIBAttribute*> attrs(pages.size(), &attr);
  std::vector<uint8_t> bytes;
  if (!Codecs()->EncodeTiffPages(pages.data(), static_cast<int>(pages.size()), attrs.data(), &bytes))
    bytes.clear();
  return WriteBytes(path, bytes);
}
