#include "app/shell/print_settings.h"

#include <charconv>
#include <cstdlib>

#include "api/IReader_PrintMgr.h"
#include "api/PDE_PrintSettingKeys.h"
#include "api/IReader_RegistryManager.h"

namespace {


CFX_WideString Read(IReader_RegistryManager* pRegistry, const FX_WCHAR* name, const FX_WCHAR* defValue) {
  CFX_WideString value;
  if (pRegistry)
    pRegistry->GetString(value, print_keys::kSection, name, defValue);
  else
    value = defValue;
  value.TrimLeft();
  value.TrimRight();
  return value;
}

int ToInt(const CFX_WideString& text) { return text.IsEmpty() ? 0 : std::atoi(text.UTF8Encode().c_str()); }
// Written with a dot whatever the user's locale.
float ToFloat(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  float value = 0.0f;
  std::from_chars(bytes.c_str(), bytes.c_str() + bytes.GetLength(), value);
  return value;
}

}  // namespace

void ApplySavedPrintSettings(IReader_PrintMgr* pJob, IReader_RegistryManager* pRegistry, int bCommandLine) {
  using namespace print_keys;
  if (!pJob)
    return;
  // The values in the order of the key table, with its defaults.
  // An empty value counts as missing.
  auto read = [pRegistry](const FX_WCHAR* name) {
    for (const JobSettingKey& key : kJobKeys) {
      if (CFX_WideString(key.name) == name) {
        const CFX_WideString value = Read(pRegistry, key.name, key.defaultText);
        return value.IsEmpty() ? CFX_WideString(key.defaultText) : value;
      }
    }
    return CFX_WideString();
  };
  const int zoomMode = ToInt(read(kZoomMode));
  pJob->SetScaling(zoomMode, ToFloat(read(kLayoutScale)));
  pJob->SetAutoCenter(ToInt(read(kAutoCenter)));
  if (bCommandLine)
    pJob->SetAutoRotate(ToInt(read(kAutoRotate)));
  pJob->SetGray(ToInt(read(kGray)));
  pJob->SetCollate(ToInt(read(kCollate)));
  pJob->SetPageOrder(ToInt(read(kPageOrder)));
  pJob->SetPrintWhat(ToInt(read(kPrintWhat)));
  const CFX_WideString mode = read(kPagesPerSheetMode);
  const CFX_WideString across = read(kHorzFacingCount);
  const CFX_WideString down = read(kVertFacingCount);
  // The command line sets pages per sheet whenever a mode is saved (a missing
  // count is 0); printing all tabs needs both counts and takes a missing mode
  // as -1.
  if (bCommandLine ? !mode.IsEmpty() : !across.IsEmpty() && !down.IsEmpty())
    pJob->SetPagesPerSheet(mode.IsEmpty() ? -1 : ToInt(mode), ToInt(across), ToInt(down));
  const CFX_WideString bySize = read(kPaperSizeByPage);
  if (!bySize.IsEmpty())
    pJob->SetPaperSizeByPage(ToInt(bySize));
  const CFX_WideString reverse = read(kReversePages);
  if (!reverse.IsEmpty())
    pJob->SetReversePages(ToInt(reverse));
  const CFX_WideString margins = read(kMargins);
  if (!margins.IsEmpty())
    pJob->SetMargins(ToFloat(margins));
  // Printed as image only at one of the resolutions the Print dialog saves
  // (it saves 0 otherwise), as the dialog reads it.
  const CFX_WideString image = read(kPrintAsImage);
  if (!image.IsEmpty()) {
    int on = 0;
    for (int resolution : kImageResolutions)
      on = on || ToInt(image) == resolution;
    pJob->SetPrintAsImage(on);
  }
}
