#pragma once

// A page image inside the engine: square pixels at one resolution, kept in
// memory or, once flushed, in a file of the document's private cache folder.

#include <string>

#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_image.h"

namespace ocrengine {

class CImageDocument : public platform::ComObject<IImageDocument> {
 public:
  // Takes the image; `resolution` 0 means unknown.
  CImageDocument(PixPtr pix, int resolution);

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
  // Writes the image to a new file in `folder` and lets go of it in memory.
  HRESULT FlushTo(const std::string& folder);

  // What processing found: the rotation it corrected and the skew of the
  // upright image.
  void SetProcessed(RotationTypeEnum rotation, double skewSlope);
  // Measures the skew at once (a prepare-image mode asked for it).
  void MeasureSkewNow();

 protected:
  ~CImageDocument() override;

 private:
  PixPtr m_Pix;
  std::string m_CacheFile;
  int m_Width = 0;
  int m_Height = 0;
  int m_Resolution = 0;
  RotationTypeEnum m_Rotation = RT_NoRotation;
  double m_SkewSlope = 0.0;
  bool m_bSkewKnown = false;
};

}  // namespace ocrengine
