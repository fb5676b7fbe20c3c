#include "printer/core/CFXC_WaterMarkSettings.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/WatermarkStampSettings.h"
#include "printer/core/core_access.h"
#include "printer/core/page_stamping.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/core/user_defaults.h"

namespace {

constexpr int kTextCapacity = 257;
constexpr int kPathCapacity = 261;
// Image files above this size are refused by the page; nothing larger is read.
constexpr size_t kMaxImageBytes = 64u << 20;

int UserInt(const FX_WCHAR* name) { return static_cast<int>(ReadUserSettingDword(name)); }

CFX_WideString UserText(const FX_WCHAR* name, int capacity) {
  std::vector<FX_WCHAR> buffer(capacity, 0);
  ReadUserSettingString(name, buffer.data(), capacity);
  return CFX_WideString(buffer.data());
}

DWORD AsDword(double value) { return static_cast<DWORD>(static_cast<int>(value)); }

}  // namespace

BOOL CFXC_WaterMarkSettings::ReadImagePixelSize(const CFX_WideString& path, int* width,
                                                int* height) {
  if (path.IsEmpty()) return FALSE;
  std::vector<uint8_t> data;
  const std::string name = platform::ToPosixPath(platform::Utf16ToUtf8(path.AsStringView()));
  if (!FXCodec_ReadFile(CFX_ByteString(name), &data) || data.size() > kMaxImageBytes) return FALSE;
  std::unique_ptr<CFX_DIBitmap> bitmap = FXCodec_DecodeImage(data.data(), data.size());
  if (!bitmap) return FALSE;
  if (width) *width = bitmap->GetWidth();
  if (height) *height = bitmap->GetHeight();
  return TRUE;
}

void CFXC_WaterMarkSettings::LoadDefaults() {
  FXC_WATERMARK_VALUES v;
  v.add = UserInt(FXC_USER_ADD_WATERMARK);
  v.type = UserInt(FXC_USER_WATERMARK_TYPE);
  v.text = UserText(FXC_USER_WATERMARK_TEXT, kTextCapacity);
  v.imagePath = UserText(FXC_USER_WATERMARK_IMG_PATH, kPathCapacity);
  v.fontName = UserText(FXC_USER_WATERMARK_FONT_NAME, kPathCapacity);
  v.fontSize = UserInt(FXC_USER_WATERMARK_FONT_SIZE);
  v.bold = UserInt(FXC_USER_WATERMARK_FONT_BOLD);
  v.italic = UserInt(FXC_USER_WATERMARK_FONT_ITALIC);
  v.color = ReadUserSettingDword(FXC_USER_WATERMARK_COLOR);
  const double left = UserInt(FXC_USER_WATERMARK_XOFFSET);
  const double top = UserInt(FXC_USER_WATERMARK_YOFFSET);
  v.textRotation = UserInt(FXC_USER_WM_TEXT_ROTATION);
  v.textOpacity = UserInt(FXC_USER_WM_TEXT_OPACITY);
  v.imageRotation = UserInt(FXC_USER_WM_IMAGE_ROTATION);
  v.imageOpacity = UserInt(FXC_USER_WM_IMAGE_OPACITY);
  v.unit = UserInt(FXC_USER_WATERMARK_UNITS);
  v.scale = UserInt(FXC_USER_WATERMARK_SCALE);
  if (v.IsImage()) {
    v.imageLeft = left;
    v.imageTop = top;
    v.text = CFX_WideString();
    if (FXC_StampFileExists(v.imagePath)) {
      // A picture that cannot be decoded keeps its path with no pixel size.
      ReadImagePixelSize(v.imagePath, &v.pixelWidth, &v.pixelHeight);
      v.imageWidth = UserInt(FXC_USER_WATERMARK_WIDTH);
      v.imageHeight = UserInt(FXC_USER_WATERMARK_HEIGHT);
    } else {
      v.imagePath = CFX_WideString();
      WriteUserString(FXC_USER_WATERMARK_IMG_PATH, u"");
    }
  } else {
    v.textLeft = left;
    v.textTop = top;
    v.imagePath = CFX_WideString();
  }
  m_Saved = v;
  WriteJobFile();
}

void CFXC_WaterMarkSettings::WriteJobFile() {
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!job || !job->FileExists()) return;
  const FXC_WATERMARK_VALUES& v = m_Saved;
  const FX_WCHAR* section = FXC_JOB_WATERMARK;
  job->WriteInt(section, FXC_USER_ADD_WATERMARK, v.add);
  job->WriteInt(section, FXC_USER_WATERMARK_TYPE, v.type);
  job->WriteString(section, FXC_USER_WATERMARK_TEXT, v.text.c_str());
  job->WriteString(section, FXC_USER_WATERMARK_IMG_PATH, v.imagePath.c_str());
  job->WriteString(section, FXC_USER_WATERMARK_FONT_NAME, v.fontName.c_str());
  job->WriteInt(section, FXC_USER_WATERMARK_FONT_SIZE, v.fontSize);
  job->WriteInt(section, FXC_USER_WATERMARK_FONT_BOLD, v.bold);
  job->WriteInt(section, FXC_USER_WATERMARK_FONT_ITALIC, v.italic);
  job->WriteInt(section, FXC_USER_WATERMARK_COLOR, static_cast<int>(v.color));
  job->WriteInt(section, FXC_USER_WATERMARK_XOFFSET, static_cast<int>(v.Left()));
  job->WriteInt(section, FXC_USER_WATERMARK_YOFFSET, static_cast<int>(v.Top()));
  job->WriteInt(section, FXC_USER_WATERMARK_WIDTH, static_cast<int>(v.imageWidth));
  job->WriteInt(section, FXC_USER_WATERMARK_HEIGHT, static_cast<int>(v.imageHeight));
  job->WriteInt(section, FXC_JOB_TEXT_ROTATION, v.textRotation);
  job->WriteInt(section, FXC_JOB_TEXT_OPACITY, v.textOpacity);
  job->WriteInt(section, FXC_JOB_IMAGE_ROTATION, v.imageRotation);
  job->WriteInt(section, FXC_JOB_IMAGE_OPACITY, v.imageOpacity);
  job->WriteInt(section, FXC_USER_WATERMARK_UNITS, v.unit);
  job->WriteInt(section, FXC_USER_WATERMARK_SCALE, static_cast<int>(v.scale));
}

void CFXC_WaterMarkSettings::StoreDefaults() {
  if (!FXC_IsSavingDefaults()) return;
  const FXC_WATERMARK_VALUES& v = m_Saved;
  WriteUserDword(FXC_USER_ADD_WATERMARK, v.add);
  WriteUserDword(FXC_USER_WATERMARK_TYPE, v.type);
  WriteUserString(FXC_USER_WATERMARK_TEXT, v.text.c_str());
  WriteUserString(FXC_USER_WATERMARK_IMG_PATH, v.imagePath.c_str());
  WriteUserString(FXC_USER_WATERMARK_FONT_NAME, v.fontName.c_str());
  WriteUserDword(FXC_USER_WATERMARK_FONT_SIZE, v.fontSize);
  WriteUserDword(FXC_USER_WATERMARK_FONT_BOLD, v.bold);
  WriteUserDword(FXC_USER_WATERMARK_FONT_ITALIC, v.italic);
  WriteUserDword(FXC_USER_WATERMARK_COLOR, v.color);
  WriteUserDword(FXC_USER_WATERMARK_XOFFSET, AsDword(v.Left()));
  WriteUserDword(FXC_USER_WATERMARK_YOFFSET, AsDword(v.Top()));
  WriteUserDword(FXC_USER_WATERMARK_WIDTH, AsDword(v.imageWidth));
  WriteUserDword(FXC_USER_WATERMARK_HEIGHT, AsDword(v.imageHeight));
  WriteUserDword(FXC_USER_WM_TEXT_ROTATION, static_cast<DWORD>(v.textRotation));
  WriteUserDword(FXC_USER_WM_TEXT_OPACITY, static_cast<DWORD>(v.textOpacity));
  WriteUserDword(FXC_USER_WM_IMAGE_ROTATION, static_cast<DWORD>(v.imageRotation));
  WriteUserDword(FXC_USER_WM_IMAGE_OPACITY, static_cast<DWORD>(v.imageOpacity));
  WriteUserDword(FXC_USER_WATERMARK_UNITS, v.unit);
  WriteUserDword(FXC_USER_WATERMARK_SCALE, AsDword(v.scale));
}

BOOL CFXC_WaterMarkSettings::FillPreviewStamp(WatermarkStampSettings* pStamp) const {
  if (!pStamp) return FALSE;
  const FXC_WATERMARK_VALUES& v = m_Current;
  WatermarkStampSettings& s = *pStamp;
  s.scale = static_cast<float>(v.scale / 100);
  s.left = static_cast<float>(v.Left() * 72 / 254);
  s.top = static_cast<float>(-(v.Top() * 72 / 254));
  s.onTop = 1;
  s.onScreen = s.onPrint = s.fixedPrint = 1;
  s.alignUnit = 1;
  s.horizAlign = 0;
  s.vertAlign = 2;
  s.horizValue = s.vertValue = 0;
  s.pageRange = FXC_PAGE_RANGE();
  if (v.IsImage()) {
    s.opacity = v.imageOpacity / 100.0f;
    s.rotation = static_cast<float>(v.imageRotation);
    s.imagePath = v.imagePath;
    s.text = CFX_WideString();
    s.width = static_cast<float>(v.imageWidth / 25.4 * 72);
    s.height = static_cast<float>(v.imageHeight / 25.4 * 72);
    return !s.imagePath.IsEmpty();
  }
  s.opacity = v.textOpacity / 100.0f;
  s.rotation = static_cast<float>(v.textRotation);
  s.color = v.color;
  s.fontSize = static_cast<float>(v.fontSize);
  s.fontFace = v.fontName;
  s.text = v.text;
  s.imagePath = CFX_WideString();
  return !s.fontFace.IsEmpty() && !s.text.IsEmpty();
}
