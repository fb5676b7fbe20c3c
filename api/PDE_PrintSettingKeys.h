#pragma once

// The saved print settings: values of the settings section "printer", all
// stored as text. The Print dialog reads and writes them; printing from the
// command line and Print All Tabs read them into a quiet job.

#include "engine/core/fx_system.h"

namespace print_keys {

inline constexpr const FX_WCHAR* kSection = u"printer";

inline constexpr const FX_WCHAR* kZoomMode = u"ZoomMode";
inline constexpr const FX_WCHAR* kLayoutScale = u"LayoutScale";
inline constexpr const FX_WCHAR* kCustomScale = u"CustomScale";
inline constexpr const FX_WCHAR* kPageZoom = u"PageZoom";
// The poster's cut marks and tile labels (0 or 1).
inline constexpr const FX_WCHAR* kPosterCutMarks = u"PosterCutMarks";
inline constexpr const FX_WCHAR* kPosterLabels = u"PosterLabels";
inline constexpr const FX_WCHAR* kAutoCenter = u"AutoCenter";
inline constexpr const FX_WCHAR* kAutoRotate = u"AutoRotate";
inline constexpr const FX_WCHAR* kGray = u"Gray";
inline constexpr const FX_WCHAR* kCollate = u"Collate";
inline constexpr const FX_WCHAR* kPageOrder = u"PageOrder";
inline constexpr const FX_WCHAR* kPrintWhat = u"PrintWhat";
inline constexpr const FX_WCHAR* kPagesPerSheetMode = u"PagesPerSheetMode";
inline constexpr const FX_WCHAR* kHorzFacingCount = u"HorzFacingCount";
inline constexpr const FX_WCHAR* kVertFacingCount = u"VertFacingCount";
inline constexpr const FX_WCHAR* kPaperSizeByPage = u"PaperSizeByPage";
inline constexpr const FX_WCHAR* kReversePages = u"ReversePages";
inline constexpr const FX_WCHAR* kMargins = u"Margins";
inline constexpr const FX_WCHAR* kBookletMargins = u"BookletMargins";
inline constexpr const FX_WCHAR* kPrintAsImage = u"PrintAsImage";
inline constexpr const FX_WCHAR* kArrange = u"Arrange";
inline constexpr const FX_WCHAR* kPrintBorder = u"PrintBorder";
inline constexpr const FX_WCHAR* kPageScale = u"PageScale";
inline constexpr const FX_WCHAR* kPrinterName = u"PrinterName";
inline constexpr const FX_WCHAR* kPCLOptimization = u"PCLOptimization";
inline constexpr const FX_WCHAR* kPCLlist = u"PCLlist";

// What a job made for a quiet print takes, in the order it takes them,
// with the text read when a value is missing.
struct JobSettingKey {
  const FX_WCHAR* name;
  const FX_WCHAR* defaultText;
};
inline constexpr JobSettingKey kJobKeys[] = {
    {kZoomMode, u""},          {kLayoutScale, u"1.0"},     {kAutoCenter, u"1"},
    {kAutoRotate, u"1"},       {kGray, u"0"},              {kCollate, u"1"},
    {kPageOrder, u"0"},        {kPrintWhat, u"1"},         {kPagesPerSheetMode, u""},
    {kHorzFacingCount, u""},   {kVertFacingCount, u""},    {kPaperSizeByPage, u"0"},
    {kReversePages, u""},      {kMargins, u""},            {kPrintAsImage, u""},
};

// The resolutions "PrintAsImage" may name; any other value prints as
// vector.
inline constexpr int kImageResolutions[] = {72, 150, 300, 400, 600};

}  // namespace print_keys
