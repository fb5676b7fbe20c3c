/*
 * Pairs the names of per-user settings with a metric and a letter default, and uses them as
 * fallbacks when the settings store is read. Both readers look the name up in one table, built on
 * first use and constant afterwards, and hand the chosen default to the store's reader. A row is
 * either a number or a text, and each reader takes a default only from rows of its own kind.
 */
#include "printer/core/user_defaults.h"

#include <string_view>

#include "printer/core/paper_forms.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"

namespace {

// The texts are empty strings, not null, so they can be viewed or compared whatever the row's
// kind.
FXC_USER_DEFAULT Number(const FX_WCHAR* name, DWORD metric, DWORD letter) {
  return {name, 0, metric, letter, u"", u""};
}
// With equal columns the reader never asks for the locale: the DPI row gives 300 everywhere.
FXC_USER_DEFAULT Number(const FX_WCHAR* name, DWORD value) { return Number(name, value, value); }
FXC_USER_DEFAULT Text(const FX_WCHAR* name, const FX_WCHAR* metric = u"",
                      const FX_WCHAR* letter = u"") {
  return {name, 1, 0, 0, metric, letter};
}

}  // namespace

const std::vector<FXC_USER_DEFAULT>& FXC_GetUserDefaults() {
  // The paper rows must agree column by column, since each is read on its own: metric is form A4,
  // size 9, 2100 by 2970 tenths of a millimetre; letter is form Letter, size 1, 2159 by 2794.
  static const std::vector<FXC_USER_DEFAULT> table = {
      Number(FXC_USER_UOM, 1, 0),
      Number(FXC_USER_ORIENTATION, 1),
      Number(FXC_USER_PAPER_SIZE, 9, 1),
      Text(FXC_USER_FORM_NAME, u"A4", u"Letter"),
      Number(FXC_USER_PAPER_WIDTH, 2100, 2159),
      Number(FXC_USER_PAPER_LENGTH, 2970, 2794),
      Text(FXC_USER_FOLDER),
      Number(FXC_USER_OVERWRITE, 1),
      Number(FXC_USER_USE_DEF_FILE_NAME, 1),
      Number(FXC_USER_OPEN_FILE, 1),
      Number(FXC_USER_GDI_PUNT, 1),
      Number(FXC_USER_IMAGE_COMPRESS, 1),
      Number(FXC_USER_IGNORE_BACKGROUND, 0),
      Number(FXC_USER_MERGE_IMAGES, 1),
      Number(FXC_USER_PDFA1B, 0),
      Number(FXC_USER_PDF_VERSION, 17),
      Number(FXC_USER_SHOW_DIALOG, 1),
      Number(FXC_USER_DPI, 300),
      Number(FXC_USER_FONT_EMBED, 2),
      Number(FXC_USER_FONT_WARN_MSG, 1),
      Number(FXC_USER_BITMAP_FONT_SIZE, 100),
      Number(FXC_USER_ADD_DOC_INFO, 0),
      Text(FXC_USER_DOC_TITLE),
      Text(FXC_USER_DOC_SUBJECT),
      Text(FXC_USER_DOC_AUTHOR),
      Text(FXC_USER_DOC_KEYWORDS),
      Text(FXC_USER_DOC_CREATOR),
      Text(FXC_USER_DOC_PRODUCER, u"Quillon Creator Version 1.0.0.1",
           u"Quillon Creator Version 1.0.0.1"),
      Number(FXC_USER_ADD_WATERMARK, 0),
      Number(FXC_USER_WATERMARK_TYPE, 1),
      Text(FXC_USER_WATERMARK_TEXT),
      Text(FXC_USER_WATERMARK_IMG_PATH),
      Text(FXC_USER_WATERMARK_FONT_NAME),
      Number(FXC_USER_WATERMARK_FONT_SIZE, 10),
      Number(FXC_USER_WATERMARK_FONT_BOLD, 0),
      Number(FXC_USER_WATERMARK_FONT_ITALIC, 0),
      Number(FXC_USER_WATERMARK_COLOR, 0),
      Number(FXC_USER_WATERMARK_XOFFSET, 10),
      Number(FXC_USER_WATERMARK_YOFFSET, 10),
      Number(FXC_USER_WATERMARK_WIDTH, 50),
      Number(FXC_USER_WATERMARK_HEIGHT, 30),
      Number(FXC_USER_WM_TEXT_ROTATION, 0),
      Number(FXC_USER_WM_TEXT_OPACITY, 100),
      Number(FXC_USER_WM_IMAGE_ROTATION, 0),
      Number(FXC_USER_WM_IMAGE_OPACITY, 100),
      Number(FXC_USER_WATERMARK_UNITS, 0),
      Number(FXC_USER_WATERMARK_SCALE, 100),
      Number(FXC_USER_ADD_HEADFOOT, 0),
      Number(FXC_USER_SET_HEAD, 1),
      Number(FXC_USER_HEADFOOT_LEFT, 10),
      Number(FXC_USER_HEADFOOT_RIGHT, 10),
      Number(FXC_USER_HEADFOOT_TOP, 10),
      Number(FXC_USER_HEADFOOT_BOTTOM, 10),
      Number(FXC_USER_HEADFOOT_UNITS, 0),
      Number(FXC_USER_HEADFOOT_ITALIC, 0),
      Number(FXC_USER_HEADFOOT_BOLD, 0),
      Number(FXC_USER_HEADFOOT_FONTSIZE, 10),
      Number(FXC_USER_HEADFOOT_COLOR, 0),
      Text(FXC_USER_HEADFOOT_FONTNAME),
      Text(FXC_USER_HEAD_LEFT),
      Text(FXC_USER_HEAD_CENTER),
      Text(FXC_USER_HEAD_RIGHT),
      Text(FXC_USER_FOOT_LEFT),
      Text(FXC_USER_FOOT_CENTER),
      Text(FXC_USER_FOOT_RIGHT),
  };
  return table;
}

const FXC_USER_DEFAULT* FXC_FindUserDefault(const FX_WCHAR* name) {
  // Building a string view from a null pointer is undefined, so null has to leave first.
  if (!name) return nullptr;
  std::u16string_view wanted(name);
  for (const FXC_USER_DEFAULT& entry : FXC_GetUserDefaults()) {
    // The pointer stays valid after the return because the table is static and constant, so its
    // rows never move.
    if (wanted == entry.name) return &entry;
  }
  return nullptr;
}

DWORD ReadUserSettingDword(const FX_WCHAR* name) {
  const FXC_USER_DEFAULT* entry = FXC_FindUserDefault(name);
  DWORD fallback = 0;
  // A text row read as a number falls back to 0, like an unknown name.
  if (entry && !entry->isText) {
    // For the paper width 2100 and 2159 differ, so a metric locale falls back to 2100 and any
    // other to 2159.
    fallback = entry->metricNumber == entry->letterNumber
                   ? entry->metricNumber
                   : (IsMetricLocale() ? entry->metricNumber : entry->letterNumber);
  }
  return ReadUserDword(name, fallback);
}

void ReadUserSettingString(const FX_WCHAR* name, FX_WCHAR* buffer, int capacity) {
  const FXC_USER_DEFAULT* entry = FXC_FindUserDefault(name);
  const FX_WCHAR* fallback = u"";
  if (entry && entry->isText) {
    // The view makes this compare characters. Two plain pointers would compare addresses, and
    // equal literals need not share one.
    fallback = std::u16string_view(entry->metricText) == entry->letterText
                   ? entry->metricText
                   : (IsMetricLocale() ? entry->metricText : entry->letterText);
  }
  ReadUserString(name, buffer, capacity, fallback);
}
