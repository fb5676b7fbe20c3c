/*
 * Reads and writes multi-page TIFF data in memory with a libtiff that is loaded at run time.
 * Tiff() supplies the function table, OpenMem wraps a MemFile in a TIFF handle, and libtiff then
 * does its input and output through the Mem callbacks. Decoding calls ReadPage for each directory
 * and hands over the pages once all have succeeded. Encoding sets the tags of a page, writes its
 * rows and closes its directory before it starts the next. The MemFile lives on the caller's stack
 * and has to outlast the handle, so each path closes the handle before returning.
 */
#include "engine/graphics/fx_codec_tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/graphics/fx_codec_rows.h"
#include "engine/core/fx_dynamic_lib.h"

using engine::detail::CodecChannelsOf;
using engine::detail::CodecSizeOk;
using engine::detail::CreateCodecBitmap;
using engine::detail::LoadSymbol;
using engine::detail::OpenLibrary;
using engine::detail::ReadBitmapRow;
using engine::detail::WriteBitmapRow;

namespace {

// A resolution tag may hold any number: one that is not positive, finite
// and below a million reads as 0, no resolution.
int WholeResolution(float value) {
  // The range test has to precede the cast, as converting a float that does not fit an int is
  // undefined. Rounding is to the nearest whole: 299.99 gives 300, while 0.4 gives 0 and so counts
  // as no resolution.
  return std::isfinite(value) && value > 0 && value < 1e6f ? static_cast<int>(value + 0.5f) : 0;
}


// libtiff is opened on the first TIFF read or write, not when the engine is
// loaded: it and the compression libraries it pulls in cost every process
// start-up about a millisecond, while only image import and export use them.
// Without the library TIFF files are reported as unreadable.
struct TiffLib {
  // True only when every pointer below was found; no pointer may be called before this has been
  // checked.
  bool loaded = false;
  // decltype takes just the type from the header and does not use the function itself, so these
  // members create no link-time dependency on libtiff.
  decltype(&::TIFFClientOpenExt) ClientOpenExt = nullptr;
  decltype(&::TIFFClose) Close = nullptr;
  decltype(&::TIFFDefaultStripSize) DefaultStripSize = nullptr;
  decltype(&::TIFFGetField) GetField = nullptr;
  decltype(&::TIFFGetFieldDefaulted) GetFieldDefaulted = nullptr;
  decltype(&::TIFFIsCODECConfigured) IsCODECConfigured = nullptr;
  decltype(&::TIFFIsTiled) IsTiled = nullptr;
  decltype(&::TIFFOpenOptionsAlloc) OpenOptionsAlloc = nullptr;
  decltype(&::TIFFOpenOptionsFree) OpenOptionsFree = nullptr;
  decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) OpenOptionsSetErrorHandlerExtR = nullptr;
  decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) OpenOptionsSetWarningHandlerExtR = nullptr;
  decltype(&::TIFFRGBAImageOK) RGBAImageOK = nullptr;
  decltype(&::TIFFReadDirectory) ReadDirectory = nullptr;
  decltype(&::TIFFReadRGBAImageOriented) ReadRGBAImageOriented = nullptr;
  decltype(&::TIFFReadScanline) ReadScanline = nullptr;
  decltype(&::TIFFScanlineSize) ScanlineSize = nullptr;
  decltype(&::TIFFSetField) SetField = nullptr;
  decltype(&::TIFFWriteDirectory) WriteDirectory = nullptr;
  decltype(&::TIFFWriteScanline) WriteScanline = nullptr;
};

// The static is initialised once, on the first call, even when several threads arrive together. A
// failed load is remembered as well and not tried again. The handle is never closed, so the
// pointers stay valid.
const TiffLib& Tiff() {
  static const TiffLib lib = [] {
    TiffLib lib;
    void* handle = OpenLibrary(FV_TIFF_SONAME);
    if (!handle)
      return lib;
    // The chain stops at the first missing symbol, which leaves loaded false and the later
    // pointers null.
    lib.loaded =
        LoadSymbol(handle, "TIFFClientOpenExt", &lib.ClientOpenExt) &&
        LoadSymbol(handle, "TIFFClose", &lib.Close) &&
        LoadSymbol(handle, "TIFFDefaultStripSize", &lib.DefaultStripSize) &&
        LoadSymbol(handle, "TIFFGetField", &lib.GetField) &&
        LoadSymbol(handle, "TIFFGetFieldDefaulted", &lib.GetFieldDefaulted) &&
        LoadSymbol(handle, "TIFFIsCODECConfigured", &lib.IsCODECConfigured) &&
        LoadSymbol(handle, "TIFFIsTiled", &lib.IsTiled) &&
        LoadSymbol(handle, "TIFFOpenOptionsAlloc", &lib.OpenOptionsAlloc) &&
        LoadSymbol(handle, "TIFFOpenOptionsFree", &lib.OpenOptionsFree) &&
        LoadSymbol(handle, "TIFFOpenOptionsSetErrorHandlerExtR", &lib.OpenOptionsSetErrorHandlerExtR) &&
        LoadSymbol(handle, "TIFFOpenOptionsSetWarningHandlerExtR", &lib.OpenOptionsSetWarningHandlerExtR) &&
        LoadSymbol(handle, "TIFFRGBAImageOK", &lib.RGBAImageOK) &&
        LoadSymbol(handle, "TIFFReadDirectory", &lib.ReadDirectory) &&
        LoadSymbol(handle, "TIFFReadRGBAImageOriented", &lib.ReadRGBAImageOriented) &&
        LoadSymbol(handle, "TIFFReadScanline", &lib.ReadScanline) &&
        LoadSymbol(handle, "TIFFScanlineSize", &lib.ScanlineSize) &&
        LoadSymbol(handle, "TIFFSetField", &lib.SetField) &&
        LoadSymbol(handle, "TIFFWriteDirectory", &lib.WriteDirectory) &&
        LoadSymbol(handle, "TIFFWriteScanline", &lib.WriteScanline) &&
        true;
    return lib;
  }();
  return lib;
}

}  // namespace

namespace {

// A seekable memory file for libtiff: read-only over the caller's bytes, or
// growing for writing.
struct MemFile {
  // One of readData and writeData is set: the first for decoding, the second for encoding.
  const uint8_t* readData = nullptr;
  std::vector<uint8_t>* writeData = nullptr;
  // When reading, the length of the input; when writing, the furthest end written so far.
  size_t size = 0;
  // May lie beyond size after a seek.
  toff_t pos = 0;
};

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  // A position at or past the end reads as end of file. The test also keeps the subtraction below
  // from wrapping.
  if (n <= 0 || f->pos >= f->size)
    return 0;
  // A short read is allowed: with size 100, pos 90 and n 20, 10 bytes are copied and 10 is
  // returned.
  size_t count = std::min<size_t>(static_cast<size_t>(n), f->size - f->pos);
  // While writing, libtiff may read back what it has already written, so reads must work in that
  // mode too.
  const uint8_t* src = f->readData ? f->readData : f->writeData->data();
  std::memcpy(buf, src + f->pos, count);
  f->pos += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  // A file opened for reading has no writeData, so a write to it is refused.
  if (!f->writeData || n < 0)
    return -1;
  // libtiff goes back to patch offsets, so the buffer grows only when the write ends past it: 4
  // bytes at position 4 of a 100-byte file leave it at 100. If a seek went beyond the end, resize
  // fills the gap with zeros.
  size_t end = static_cast<size_t>(f->pos) + static_cast<size_t>(n);
  try {
    if (end > f->writeData->size())
      f->writeData->resize(end);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::memcpy(f->writeData->data() + f->pos, buf, static_cast<size_t>(n));
  f->pos = end;
  f->size = std::max(f->size, end);
  return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(f->pos)
                 : whence == SEEK_END ? static_cast<int64_t>(f->size)
                                      : 0;
  // toff_t is unsigned, so a step back of 8 arrives as 2^64 - 8; the signed cast turns it into -8
  // again. Targets past the end are accepted, negative ones are not.
  int64_t target = base + static_cast<int64_t>(off);
  if (target < 0)
    return static_cast<toff_t>(-1);
  f->pos = static_cast<toff_t>(target);
  return f->pos;
}

// Nothing to release: the MemFile and its bytes belong to the function that opened it.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemFile*>(h)->size; }
// Answering 0 says the file cannot be mapped, so libtiff fetches its data through MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

// libtiff's messages are kept quiet; answering 1 stops the global handlers.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Returns null when the library is missing or the data is not accepted. The caller closes the
// handle it gets.
TIFF* OpenMem(MemFile* file, const char* mode) {
  if (!Tiff().loaded)
    return nullptr;
  TIFFOpenOptions* options = Tiff().OpenOptionsAlloc();
  if (!options)
    return nullptr;
  Tiff().OpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
  Tiff().OpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
  TIFF* tif = Tiff().ClientOpenExt("memory", mode, file, MemRead, MemWrite, MemSeek,
                                MemClose, MemSize, MemMap, MemUnmap, options);
  // The options are needed only during the open call, so they are freed whether or not it
  // succeeded.
  Tiff().OpenOptionsFree(options);
  return tif;
}

// Converts the directory the handle currently stands on and does not move to another. Null means
// that the page could not be read; pAttr is filled only after the pixels succeeded.
std::unique_ptr<CFX_DIBitmap> ReadPage(TIFF* tif, CFX_DIBAttribute* pAttr) {
  uint32_t width = 0, height = 0;
  if (!Tiff().GetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
      !Tiff().GetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
      !CodecSizeOk(width, height))
    return nullptr;
  // Photometric is fetched without libtiff's defaults, so a page that lacks the tag keeps the RGB
  // set here.
  uint16_t photometric = PHOTOMETRIC_RGB, samples = 1, extra = 0;
  uint16_t* extraTypes = nullptr;
  Tiff().GetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  Tiff().GetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  Tiff().GetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
  uint16_t bps = 1, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
  Tiff().GetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  Tiff().GetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  Tiff().GetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  const bool associated = extra > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
  // Gray needs one sample, or two with an extra one. A palette page has one sample too, but its
  // photometric sends it to the colour layouts.
  bool gray = (photometric == PHOTOMETRIC_MINISBLACK ||
               photometric == PHOTOMETRIC_MINISWHITE) &&
              samples == 1 + (extra > 0 ? 1 : 0);
  // An extra sample of whatever declared type is taken as alpha: gray then has 2 channels and
  // colour 4.
  bool alpha = extra > 0;
  int channels = gray ? (alpha ? 2 : 1) : (alpha ? 4 : 3);
  auto bitmap = CreateCodecBitmap(static_cast<int>(width), static_cast<int>(height),
                                  channels);
  if (!bitmap)
    return nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
  auto straighten = [&](uint8_t* px) {
    // Premultiplied colour back to straight colour.
    int a = px[channels - 1];
    // Rounded division: colour 64 under alpha 128 gives (64 * 255 + 64) / 128 = 128. The cap at
    // 255 covers colour larger than its alpha, and alpha 0 gives 0, which avoids dividing by zero.
    for (int c = 0; c < channels - 1; ++c)
      px[c] = static_cast<uint8_t>(a ? std::min(255, (px[c] * 255 + a / 2) / a) : 0);
  };

  // The usual 8-bit layouts are read row by row as stored, which keeps the
  // colour of fully transparent pixels; anything else goes through libtiff's
  // RGBA conversion.
  const bool direct = bps == 8 && planar == PLANARCONFIG_CONTIG && !Tiff().IsTiled(tif) &&
                      orientation == ORIENTATION_TOPLEFT && extra <= 1 &&
                      ((photometric == PHOTOMETRIC_MINISBLACK && gray) ||
                       (photometric == PHOTOMETRIC_RGB && samples == 3 + extra));
  if (direct) {
    tmsize_t lineSize = Tiff().ScanlineSize(tif);
    // The copy below takes row.size() bytes from each line, so a shorter line would be read past
    // its end.
    if (lineSize < static_cast<tmsize_t>(row.size()))
      return nullptr;
    std::vector<uint8_t> line(static_cast<size_t>(lineSize));
    for (uint32_t y = 0; y < height; ++y) {
      // Rows are requested strictly from the top down, because compressed strips can only be
      // decoded in sequence.
      if (Tiff().ReadScanline(tif, line.data(), y, 0) < 0)
        return nullptr;
      std::memcpy(row.data(), line.data(), row.size());
      if (associated) {
        for (uint32_t x = 0; x < width; ++x)
          straighten(row.data() + static_cast<size_t>(x) * channels);
      }
      WriteBitmapRow(bitmap.get(), static_cast<int>(y), channels, row.data());
    }
  } else {
    // The fallback holds the whole page at 4 bytes per pixel, up to 1 GiB for the largest accepted
    // size.
    std::vector<uint32_t> raster;
    try {
      raster.resize(static_cast<size_t>(width) * height);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    char message[1024] = {};
    // Asks whether libtiff can convert this layout at all; the call wants a 1024-byte buffer for
    // its reason, which is not used.
    if (!Tiff().RGBAImageOK(tif, message))
      return nullptr;
    // The orientation puts the top row first in the raster. The final 1 stops at the first error,
    // so a damaged page fails instead of coming back half filled.
    if (!Tiff().ReadRGBAImageOriented(tif, width, height, raster.data(),
                                   ORIENTATION_TOPLEFT, 1))
      return nullptr;
    for (uint32_t y = 0; y < height; ++y) {
      const uint32_t* src = raster.data() + static_cast<size_t>(y) * width;
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t p = src[x];
        uint8_t* out = row.data() + static_cast<size_t>(x) * channels;
        // In a gray page the three colours are equal, so red alone is enough.
        out[0] = static_cast<uint8_t>(TIFFGetR(p));
        if (!gray) {
          out[1] = static_cast<uint8_t>(TIFFGetG(p));
          out[2] = static_cast<uint8_t>(TIFFGetB(p));
        }
        if (alpha) {
          out[channels - 1] = static_cast<uint8_t>(TIFFGetA(p));
          // libtiff hands out premultiplied colour.
          straighten(out);
        }
      }
      WriteBitmapRow(bitmap.get(), static_cast<int>(y), channels, row.data());
    }
  }

  if (pAttr) {
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    Tiff().GetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Both resolutions must be present, otherwise the attributes stay as they were passed in. A
    // missing unit tag counts as inch.
    if (Tiff().GetField(tif, TIFFTAG_XRESOLUTION, &xres) &&
        Tiff().GetField(tif, TIFFTAG_YRESOLUTION, &yres)) {
      pAttr->m_nXDPI = WholeResolution(xres);
      pAttr->m_nYDPI = WholeResolution(yres);
      pAttr->m_wDPIUnit = unit == RESUNIT_INCH         ? FXCODEC_RESUNIT_INCH
                          : unit == RESUNIT_CENTIMETER ? FXCODEC_RESUNIT_CENTIMETER
                                                       : FXCODEC_RESUNIT_NONE;
    }
  }
  return bitmap;
}

}  // namespace

int FXCodec_TiffPageCount(const uint8_t* pData, size_t size) {
  // A TIFF header takes 8 bytes, so anything shorter cannot be one.
  if (!pData || size < 8)
    return 0;
  MemFile file;
  file.readData = pData;
  file.size = size;
  TIFF* tif = OpenMem(&file, "rm");
  if (!tif)
    return 0;
  // Opening already reads the first directory, so the count starts with that page and
  // ReadDirectory is called only to move on. No pixels are decoded.
  int count = 0;
  // Guard against directory loops and absurd counts.
  do {
    ++count;
  } while (count < 65536 && Tiff().ReadDirectory(tif));
  Tiff().Close(tif);
  return count;
}

// All or nothing: one unreadable page fails the call, and *pPages and *pAttrs are replaced only on
// success. The two vectors then match index by index.
BOOL FXCodec_TiffDecode(const uint8_t* pData, size_t size,
                        std::vector<std::unique_ptr<CFX_DIBitmap>>* pPages,
                        std::vector<CFX_DIBAttribute>* pAttrs) {
  if (!pData || !pPages || size < 8)
    return FALSE;
  MemFile file;
  file.readData = pData;
  file.size = size;
  TIFF* tif = OpenMem(&file, "rm");
  if (!tif)
    return FALSE;
  std::vector<std::unique_ptr<CFX_DIBitmap>> pages;
  std::vector<CFX_DIBAttribute> attrs;
  bool ok = true;
  do {
    CFX_DIBAttribute attr;
    std::unique_ptr<CFX_DIBitmap> page = ReadPage(tif, &attr);
    if (!page) {
      ok = false;
      break;
    }
    pages.push_back(std::move(page));
    attrs.push_back(attr);
  } while (pages.size() < 65536 && Tiff().ReadDirectory(tif));
  Tiff().Close(tif);
  if (!ok || pages.empty())
    return FALSE;
  *pPages = std::move(pages);
  if (pAttrs)
    *pAttrs = std::move(attrs);
  return TRUE;
}

BOOL FXCodec_TiffEncode(const CFX_DIBitmap* const* pPages, int count,
                        const CFX_DIBAttribute* const* pAttrs, int compression,
                        std::vector<uint8_t>* pOut) {
  if (!pPages || count <= 0 || !pOut)
    return FALSE;
  // Every page is checked before the file is opened, so the loop below can use them without
  // further tests.
  for (int i = 0; i < count; ++i) {
    const CFX_DIBitmap* page = pPages[i];
    if (!page || !page->GetBuffer() || !CodecSizeOk(page->GetWidth(), page->GetHeight()))
      return FALSE;
  }
  if (compression != FXCODEC_TIFF_NONE && compression != FXCODEC_TIFF_LZW &&
      compression != FXCODEC_TIFF_JPEG && compression != FXCODEC_TIFF_DEFLATE &&
      compression != FXCODEC_TIFF_PACKBITS)
    return FALSE;
  if (!Tiff().loaded)
    return FALSE;
  // The constant is handed to libtiff directly as its compression number. A codec that this
  // libtiff was built without is replaced by LZW for all pages.
  if (!Tiff().IsCODECConfigured(static_cast<uint16_t>(compression)))
    compression = FXCODEC_TIFF_LZW;

  std::vector<uint8_t> out;
  MemFile file;
  file.writeData = &out;
  TIFF* tif = OpenMem(&file, "w");
  if (!tif)
    return FALSE;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    const CFX_DIBitmap* page = pPages[i];
    const int width = page->GetWidth();
    const int height = page->GetHeight();
    const int channels = CodecChannelsOf(page);
    // A copy for each page, so that an ARGB page, which cannot go into JPEG here, falls back to
    // LZW without changing the pages after it.
    int pageCompression = compression;
    if (pageCompression == FXCODEC_TIFF_JPEG && channels == 4)
      pageCompression = FXCODEC_TIFF_LZW;
    // SetField is variadic and converts nothing, so each argument must already have the type
    // libtiff expects for that tag.
    Tiff().SetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    Tiff().SetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    Tiff().SetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    Tiff().SetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    Tiff().SetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    Tiff().SetField(tif, TIFFTAG_PHOTOMETRIC,
                 channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    Tiff().SetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (channels == 4) {
      // The rows hold straight colour, and this says so; ReadPage then takes such pages back
      // without dividing by alpha.
      uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      Tiff().SetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Must come before the JPEG quality, a tag that libtiff knows only once the JPEG codec has
    // been selected.
    Tiff().SetField(tif, TIFFTAG_COMPRESSION, pageCompression);
    if (pageCompression == FXCODEC_TIFF_JPEG)
      Tiff().SetField(tif, TIFFTAG_JPEGQUALITY, 90);
    // 0 asks libtiff to choose the strip height. It works from the row size, so width, sample
    // count and depth have to be set by now.
    Tiff().SetField(tif, TIFFTAG_ROWSPERSTRIP, Tiff().DefaultStripSize(tif, 0));
    if (count > 1) {
      Tiff().SetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      // Page numbers start at 0: the second of three pages is stored as 1, 3.
      Tiff().SetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(i),
                   static_cast<uint16_t>(count));
    }
    const CFX_DIBAttribute* attr = pAttrs ? pAttrs[i] : nullptr;
    // Without a positive resolution on both axes no resolution tags are written.
    if (attr && attr->m_nXDPI > 0 && attr->m_nYDPI > 0) {
      int unit = attr->m_wDPIUnit;
      float x = static_cast<float>(attr->m_nXDPI);
      float y = static_cast<float>(attr->m_nYDPI);
      // 11811 pixels per metre become 118.11 per centimetre; both axes and the unit have to change
      // together.
      if (unit == FXCODEC_RESUNIT_METER) {
        // TIFF knows no metres; pixels per centimetre keep the value exact.
        x /= 100.0f;
        y /= 100.0f;
        unit = FXCODEC_RESUNIT_CENTIMETER;
      }
      Tiff().SetField(tif, TIFFTAG_XRESOLUTION, x);
      Tiff().SetField(tif, TIFFTAG_YRESOLUTION, y);
      Tiff().SetField(tif, TIFFTAG_RESOLUTIONUNIT,
                   unit == FXCODEC_RESUNIT_INCH         ? RESUNIT_INCH
                   : unit == FXCODEC_RESUNIT_CENTIMETER ? RESUNIT_CENTIMETER
                                                        : RESUNIT_NONE);
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
      ReadBitmapRow(page, y, channels, row.data());
      // Rows go out in order from 0, as compressed strips are built sequentially.
      if (Tiff().WriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0) {
        ok = false;
        break;
      }
    }
    // Finishes this page and leaves an empty directory behind, which is why each turn of the loop
    // sets all the tags again.
    if (ok && !Tiff().WriteDirectory(tif))
      ok = false;
  }
  // Closing can still write through MemWrite, so it has to happen before out is moved; it is
  // needed after a failure too, to free the handle.
  Tiff().Close(tif);
  if (!ok)
    return FALSE;
  *pOut = std::move(out);
  return TRUE;
}
