#pragma once

// The page export: a range of pages of the active document rendered into
// PNG, JPEG, TIFF, BMP or JPEG 2000 files, one file per page (or one TIFF
// file of all pages), at the chosen resolution and colour space, under a
// progress window with cancel. One object per export.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/fx_codec.h"
#include "print/export/export_formats.h"

class CExport_CodecManager;
class CFX_DIBitmap;
class CPDF_Document;
class CPDF_OCContext;
class CPDF_Page;
class IPDE_App;
class IReader_UIProgress;

// What the page loop does after a page.
enum ExportPageStatus { Rendered, EmptyPage, Skip, Stop, RenderFailed, Refused };

class CExportImages {
 public:
  explicit CExportImages(IPDE_App* host);
  ~CExportImages();

  // 1 when pages were processed; 0 when a dialog was cancelled, the file
  // type names no image format, or there is no active document.
  int Export(int format);
  // The Save-As dialog: true when the user chose a file of an image format.
  bool ChooseOutput(const CFX_WideString& baseName, int* pFormat);
  // The settings of the format from the settings store.
  void ReadSettings(int format);
  // The folder (with its trailing separator) and the base name of a chosen
  // path: "/out/scan.png" gives "/out/" and "scanpng" (the pages become
  // scanpng_Page1.png, ...).
  static void SplitOutputPath(const CFX_WideString& path, CFX_WideString* pFolder, CFX_WideString* pBase);
  void ExportPages();
  void ExportPagesToOneTiff();
  std::unique_ptr<CFX_DIBitmap> RenderPageForExport(int pageIndex, ExportPageStatus* pStatus);
  // The size a page is rendered at (pixels, 64 bits): its box times the
  // user unit at the resolution (the screen's when 0).
  void PagePixelSize(CPDF_Page* pPage, int64_t* pWidth, int64_t* pHeight);
  std::unique_ptr<CFX_DIBitmap> RenderPage(CPDF_Page* pPage, CPDF_Document* pDoc, int width, int height);
  // The page with its annotations on white at that size, the layers the
  // context hides (null: none) left out.
  static std::unique_ptr<CFX_DIBitmap> DrawPage(CPDF_Page* pPage, int width, int height, CPDF_OCContext* pContext);
  // 2 enough memory, 0 skip the page, 1 stop.
  int CheckMemory(int64_t width, int64_t height);
  // False (after its message) when the file was not written.
  bool WriteImage(const CFX_DIBitmap* pBitmap, const CFX_WideString& fileName, const CFX_WideString& folder,
                  int format);
  bool WriteTiffPages(const std::vector<const CFX_DIBitmap*>& pages, const CFX_WideString& folder,
                      const CFX_WideString& fileName);
  bool ConfirmOverwrite(const CFX_WideString& path);
  CFX_DIBAttribute MakeImageAttributes(int format) const;
  // An 8-bit gray bitmap of a colour one; null when it is gray already.
  static std::unique_ptr<CFX_DIBitmap> ToGray(const CFX_DIBitmap* pBitmap);
  static bool UpdateProgress(IReader_UIProgress* pProgress, const CFX_WideString& text, int position);

  // Settings and state (the export's fields).
  int firstPage = 1;
  int lastPage = 1;
  CFX_WideString fileExtension;
  CFX_WideString formatName;
  CFX_WideString outputFolder;
  CFX_WideString baseName;
  CPDF_Document* pdfDocument = nullptr;
  IReader_UIProgress* progress = nullptr;
  int resolution = 0;
  int colorSpace = 0;
  int format = kExportNone;
  int jpegColorQuality = 76;
  int jpegGrayQuality = 55;
  double jpxColorRate = 1.3;
  double jpxGrayRate = 0.85;
  int pngInterlace = 0;
  int jpxTileSize = 256;
  float userUnit = 1.0f;
  int currentPageNumber = -1;
  int overwriteAll = 0;
  int cancelRequested = 0;
  CFX_WideString formatLabel;
  int tiffDestType = 0;
  // The files written by the last export, in order.
  std::vector<CFX_WideString> writtenFiles;

  // The available physical memory in bytes (tests pin it).
  static void SetAvailableMemorySource(std::function<uint64_t()> source);

 private:
  IPDE_App* Host() const;
  CExport_CodecManager* Codecs() const;
  int ScreenDpi() const;
  int Message(const CFX_WideString& text, unsigned style);
  CFX_WideString LangText(unsigned id, const FX_WCHAR* fallback) const;
  void SetFormatTexts();
  bool WriteBytes(const CFX_WideString& path, const std::vector<uint8_t>& bytes);
  CFX_WideString PathIn(const CFX_WideString& folder, const CFX_WideString& fileName) const;

  IPDE_App* m_pHost;
  std::unique_ptr<CExport_CodecManager> m_pOwnCodecs;
};
