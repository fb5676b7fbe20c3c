#include "platform/ocrengine/CImageDocument.h"

#include <errno.h>
#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <unistd.h>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/fx_codec.h"
#include "platform/ocrengine/ocr_failure_switch.h"
#include "platform/ocrengine/fr_params.h"
#include "platform/paths/temp_files.h"

namespace ocrengine {
namespace {

// Writes the bytes into the private cache file made for them. A cache file
// is read back by this process only and deleted with the page: it needs no
// flush to the disk and no replacing.
bool WriteCacheFile(const std::string& path, const std::vector<uint8_t>& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && done == data.size();
}

}  // namespace

CImageDocument::CImageDocument(PixPtr pix, int resolution, ImageBytes source)
    : m_Pix(std::move(pix)), m_Source(std::move(source)), m_Resolution(resolution) {
  if (m_Pix) {
    m_Width = pixGetWidth(m_Pix.get());
    m_Height = pixGetHeight(m_Pix.get());
    m_bBilevel = pixGetDepth(m_Pix.get()) == 1;
  }
}

CImageDocument::~CImageDocument() {
  if (!m_CacheFile.empty()) ::unlink(m_CacheFile.c_str());
  if (!m_SourceCacheFile.empty()) ::unlink(m_SourceCacheFile.c_str());
}

HRESULT CImageDocument::get_SkewAngle(double* slope) {
  if (!slope) return E_POINTER;
  FR_FAILURE_SWITCH("get_SkewAngle");
  if (!m_bSkewKnown) MeasureSkewNow();
  *slope = m_SkewSlope;
  return S_OK;
}

HRESULT CImageDocument::get_ImageRotation(RotationTypeEnum* rotation) {
  if (!rotation) return E_POINTER;
  FR_FAILURE_SWITCH("get_ImageRotation");
  *rotation = m_Rotation;
  return S_OK;
}

HRESULT CImageDocument::ChangeResolution(int32_t resolution) {
  if (resolution < 10 || resolution > 4800)
    return platform::ReportError(E_INVALIDARG, u"The resolution must lie between 10 and 4800 dpi.");
  m_Resolution = resolution;
  return S_OK;
}

HRESULT CImageDocument::get_Width(int32_t* pixels) { return ReadValue(m_Width, pixels); }
HRESULT CImageDocument::get_Height(int32_t* pixels) { return ReadValue(m_Height, pixels); }
HRESULT CImageDocument::get_XResolution(int32_t* dpi) { return ReadValue(m_Resolution, dpi); }
HRESULT CImageDocument::get_YResolution(int32_t* dpi) { return ReadValue(m_Resolution, dpi); }

Pix* CImageDocument::GetPix() {
  if (!m_Pix) m_Pix = ReadBack();
  return m_Pix.get();
}

PixPtr CImageDocument::LoadCopy() {
  if (m_Pix) return PixPtr(pixClone(m_Pix.get()));
  return ReadBack();
}

PixPtr CImageDocument::ReadBack() const {
  if (!m_CacheFile.empty()) return PixPtr(pixRead(m_CacheFile.c_str()));
  if (m_SourceCacheFile.empty()) return nullptr;
  ImageBytes source = LoadSource();
  return source ? PixFromImageBytes(*source) : nullptr;
}

ImageBytes CImageDocument::LoadSource() const {
  if (m_Source || m_SourceCacheFile.empty()) return m_Source;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  if (!FXCodec_ReadFile(CFX_ByteString(m_SourceCacheFile.c_str()), bytes.get())) return nullptr;
  return bytes;
}

HRESULT CImageDocument::FlushTo(const std::string& folder) {
  if (!m_Pix) return S_FALSE;
  if (m_Source && m_SourceCacheFile.empty()) {
    // Without its source copy the page is still exported, encoded afresh.
    std::string file = platform::CreateTempFile(folder, "source", ".bin");
    if (!file.empty() && WriteCacheFile(file, *m_Source)) {
      m_SourceCacheFile = file;
    } else if (!file.empty()) {
      ::unlink(file.c_str());
    }
  }
  // The image is its source file pixel for pixel: that file, decoded again,
  // gives it back without encoding it anew.
  if (m_CacheFile.empty() && m_SourceCacheFile.empty()) {
    // LZW-compressed TIFF: as fast to write as the raw pixels, and a hundred
    // times smaller for a scanned page.
    std::string file = platform::CreateTempFile(folder, "page", ".tif");
    if (file.empty() || pixWrite(file.c_str(), m_Pix.get(), IFF_TIFF_LZW) != 0) {
      if (!file.empty()) ::unlink(file.c_str());
      return platform::ReportError(HResultFromWin32(29), u"The page image cannot be written to the cache folder.");
    }
    m_CacheFile = file;
  }
  m_Pix.reset();
  m_Source.reset();
  return S_OK;
}

void CImageDocument::SetProcessed(RotationTypeEnum rotation, double skewSlope) {
  m_Rotation = rotation;
  m_SkewSlope = skewSlope;
  m_bSkewKnown = true;
}

void CImageDocument::MeasureSkewNow() {
  if (Pix* pix = GetPix()) m_SkewSlope = MeasureSkewSlope(pix);
  m_bSkewKnown = true;
}

}  // namespace ocrengine
