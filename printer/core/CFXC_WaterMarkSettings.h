#pragma once

// The Watermarks page's settings without its window: a saved copy (what the
// per-user store and the job settings file receive) and a current copy (what
// the page's controls edit). Offsets are in tenths of a millimetre and kept
// apart for the image and the text; so are opacity and rotation.

#include "engine/core/CFX_WideString.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"
#include "printer/core/CFXC_PageSettings.h"
#include "printer/core/page_messages.h"

struct WatermarkStampSettings;

struct FXC_WATERMARK_VALUES {
  int add = 0;
  int type = 1;  // 1 image, 0 text
  CFX_WideString text;       // at most 256 units
  CFX_WideString imagePath;  // at most 260 units
  CFX_WideString fontName;
  int fontSize = 10;
  int bold = 0;
  int italic = 0;
  COLORREF color = 0;
  double imageLeft = 0;  // tenths of a millimetre
  double imageTop = 0;
  double textLeft = 0;
  double textTop = 0;
  double imageWidth = 0;  // millimetres
  double imageHeight = 0;
  int textRotation = 0;
  int textOpacity = 100;
  int imageRotation = 0;
  int imageOpacity = 100;
  int unit = 0;          // 0 inch, 1 centimetre, 2 millimetre
  double scale = 100;    // percent
  int pixelWidth = 0;    // of the chosen image
  int pixelHeight = 0;

  bool IsImage() const { return type == 1; }
  // The offsets of the type in use.
  double Left() const { return IsImage() ? imageLeft : textLeft; }
  double Top() const { return IsImage() ? imageTop : textTop; }
};

class CFXC_WaterMarkSettings : public CFXC_PageSettings {
 public:
  int GetPageKind() const override { return FXC_PAGE_WATERMARK; }
  UINT GetTemplateId() const override { return FXC_IDD_WATERMARK; }
  // Reads the user's values into the saved copy, then writes the job keys.
  void LoadDefaults() override;
  // Every key of section "WaterMark" from the saved copy, numbers truncated;
  // nothing when the job settings file does not exist.
  void WriteJobFile() override;
  // The per-user values from the saved copy while saving as default.
  void StoreDefaults() override;

  // The record a preview of the current values stamps: sizes and offsets in
  // points without truncation, the image path or the text of the type in
  // use. FALSE when there is nothing to stamp (no path, or no face or text).
  BOOL FillPreviewStamp(WatermarkStampSettings* pStamp) const;

  // Pixel size of an image file by decoding it; FALSE when it cannot be.
  static BOOL ReadImagePixelSize(const CFX_WideString& path, int* width, int* height);

  FXC_WATERMARK_VALUES m_Saved;
  FXC_WATERMARK_VALUES m_Current;
};
