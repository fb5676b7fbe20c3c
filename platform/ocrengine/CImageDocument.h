#pragma once

// A page image inside the engine: square pixels at one resolution, kept in
// memory or, once flushed, in a file of the document's private cache folder
// (its source file when it has one, else an LZW-compressed TIFF).
// An image read from a JPEG or PNG file also keeps that file's bytes, so that
// a searchable PDF can hold the image in the form it came in.

#include <string>

#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_image.h"

namespace ocrengine {

class CImageDocument : public platform::ComObject<IImageDocument> {
 public:
  // Takes the image; `resolution` 0 means unknown. `source`, when given, is
  // the file the image was decoded from, pixel for pixel.
  CImageDocument(PixPtr pix, int resolution, ImageBytes source = nullptr);

  HRESULT get_SkewAngle(double* slope) override;
  HRESULT get_ImageRotation(RotationTypeEnum* rotation) override;
  HRESULT ChangeResolution(int32_t resolution) override;
  HRESULT get_Width(int32_t* pixels) override;
  HRESULT get_Height(int32_t* pixels) override;
  HRESULT get_XResolution(int32_t* dpi) override;
  HRESULT get_YResolution(int32_t* dpi) override;

  int Resolution() const { return m_Resolution; }
  // The image (read back from the cache file when flushed); null when it
  // cannot be read.
  Pix* GetPix();
  // A reference to the image that does not keep a flushed image in memory.
  PixPtr LoadCopy();
  bool IsInMemory() const { return m_Pix != nullptr; }
  bool IsBilevel() const { return m_bBilevel; }
  // The source file's bytes (read back when flushed); null when there are
  // none or they cannot be read.
  ImageBytes LoadSource() const;
  // Writes the image (and its source bytes) to new files in `folder` and
  // lets go of them in memory.
  HRESULT FlushTo(const std::string& folder);

  // What processing found: the rotation it corrected and the skew of the
  // upright image.
  void SetProcessed(RotationTypeEnum rotation, double skewSlope);
  // Measures the skew at once (a prepare-image mode asked for it).
  void MeasureSkewNow();

 protected:
  ~CImageDocument() override;

 private:
  // The image from the cache: its own file, else its source file decoded.
  PixPtr ReadBack() const;

  PixPtr m_Pix;
  std::string m_CacheFile;
  ImageBytes m_Source;
  std::string m_SourceCacheFile;
  int m_Width = 0;
  int m_Height = 0;
  int m_Resolution = 0;
  RotationTypeEnum m_Rotation = RT_NoRotation;
  double m_SkewSlope = 0.0;
  bool m_bSkewKnown = false;
  bool m_bBilevel = false;
};

}  // namespace ocrengine
