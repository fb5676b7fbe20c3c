#include "printer/core/WatermarkStampSettings.h"

#include <cstdint>

#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/settings_names.h"

namespace {

constexpr int kTextCapacity = 261;

int ReadJobInt(IFXC_DataExchange* job, const FX_WCHAR* key, int defaultValue) {
  return FXC_ReadJobInt(job, FXC_JOB_WATERMARK, key, defaultValue);
}

CFX_WideString ReadJobText(IFXC_DataExchange* job, const FX_WCHAR* key) {
  return FXC_ReadJobText(job, FXC_JOB_WATERMARK, key, kTextCapacity);
}

}  // namespace

BOOL FXC_ReadWatermarkJob(IFXC_DataExchange* pJob, WatermarkStampSettings* pSettings,
                          WatermarkJob* pWhat) {
  if (!pJob || !pSettings || !pWhat || !pJob->FileExists()) return FALSE;
  WatermarkStampSettings& s = *pSettings;
  s.onTop = 1;
  s.onScreen = s.onPrint = s.fixedPrint = 1;
  s.alignUnit = 1;
  s.horizAlign = 0;
  s.vertAlign = 2;
  s.pageRange = FXC_PAGE_RANGE();

  pWhat->add = ReadJobInt(pJob, FXC_USER_ADD_WATERMARK, 0);
  int pdfa = 0;
  pJob->ReadInt(FXC_JOB_GENERAL, FXC_JOB_PDFA1B, &pdfa, 0);
  if (pdfa == 1) pWhat->add = 0;
  pWhat->type = ReadJobInt(pJob, FXC_USER_WATERMARK_TYPE, 0);

  if (pWhat->type == 1) {
    s.opacity = ReadJobInt(pJob, FXC_JOB_IMAGE_OPACITY, 100) / 100.0f;
    s.rotation = static_cast<float>(ReadJobInt(pJob, FXC_JOB_IMAGE_ROTATION, 0));
    s.color = 0;
    s.text = CFX_WideString();
    const CFX_WideString path = ReadJobText(pJob, FXC_USER_WATERMARK_IMG_PATH);
    s.imagePath = FXC_StampFileExists(path) ? path : CFX_WideString();
    if (!s.imagePath.IsEmpty())
      s.scale = ReadJobInt(pJob, FXC_USER_WATERMARK_SCALE, 100) / 100.0f;
  } else {
    s.opacity = ReadJobInt(pJob, FXC_JOB_TEXT_OPACITY, 100) / 100.0f;
    s.rotation = static_cast<float>(ReadJobInt(pJob, FXC_JOB_TEXT_ROTATION, 0));
    s.color = static_cast<COLORREF>(ReadJobInt(pJob, FXC_USER_WATERMARK_COLOR, 255));
    s.fontSize = static_cast<float>(ReadJobInt(pJob, FXC_USER_WATERMARK_FONT_SIZE, 10));
    s.fontFace = ReadJobText(pJob, FXC_USER_WATERMARK_FONT_NAME);
    s.bold = ReadJobInt(pJob, FXC_USER_WATERMARK_FONT_BOLD, 0);
    s.italic = ReadJobInt(pJob, FXC_USER_WATERMARK_FONT_ITALIC, 0);
    s.text = ReadJobText(pJob, FXC_USER_WATERMARK_TEXT);
    s.imagePath = CFX_WideString();
    s.scale = 1;
  }

  // Offsets in tenths of a millimetre become whole points (truncated), the
  // top one negated; the settings document keeps whole inches of them.
  const int left = ReadJobInt(pJob, FXC_USER_WATERMARK_XOFFSET, 0);
  const int top = ReadJobInt(pJob, FXC_USER_WATERMARK_YOFFSET, 0);
  s.horizValue = 72.0f * static_cast<float>(left / 254);
  s.vertValue = 72.0f * static_cast<float>(top / -254);
  // In 64 bits: the offsets are whatever the job settings file holds.
  s.left = static_cast<float>(int64_t{left} * 72 / 254);
  s.top = static_cast<float>(int64_t{top} * -72 / 254);
  s.width = ReadJobInt(pJob, FXC_USER_WATERMARK_WIDTH, 0) / 25.4f * 72;
  s.height = ReadJobInt(pJob, FXC_USER_WATERMARK_HEIGHT, 0) / 25.4f * 72;
  return TRUE;
}
