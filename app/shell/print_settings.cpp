#include "app/shell/print_settings.h"

#include <charconv>
#include <cstdlib>

#include "api/IReader_PrintMgr.h"
#include "api/IReader_RegistryManager.h"

namespace {

constexpr const FX_WCHAR* kSection = u"printer";

CFX_WideString Read(IReader_RegistryManager* pRegistry, const FX_WCHAR* name, const FX_WCHAR* defValue) {
  CFX_WideString value;
  if (pRegistry)
    pRegistry->GetString(value, kSection, name, defValue);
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

void ApplySavedPrintSettings(IReader_PrintMgr* pJob, IReader_RegistryManager* pRegistry, int bAutoRotate) {
  if (!pJob)
    return;
  const int zoomMode = ToInt(Read(pRegistry, u"ZoomMode", u""));
  pJob->SetScaling(zoomMode, ToFloat(Read(pRegistry, u"LayoutScale", u"1.0")));
  pJob->SetAutoCenter(ToInt(Read(pRegistry, u"AutoCenter", u"1")));
  if (bAutoRotate)
    pJob->SetAutoRotate(ToInt(Read(pRegistry, u"AutoRotate", u"1")));
  pJob->SetGray(ToInt(Read(pRegistry, u"Gray", u"0")));
  pJob->SetCollate(ToInt(Read(pRegistry, u"Collate", u"1")));
  pJob->SetPageOrder(ToInt(Read(pRegistry, u"PageOrder", u"0")));
  pJob->SetPrintWhat(ToInt(Read(pRegistry, u"PrintWhat", u"1")));
  const CFX_WideString mode = Read(pRegistry, u"PagesPerSheetMode", u"");
  const CFX_WideString across = Read(pRegistry, u"HorzFacingCount", u"");
  const CFX_WideString down = Read(pRegistry, u"VertFacingCount", u"");
  if (!mode.IsEmpty() && !across.IsEmpty() && !down.IsEmpty())
    pJob->SetPagesPerSheet(ToInt(mode), ToInt(across), ToInt(down));
  const CFX_WideString bySize = Read(pRegistry, u"PaperSizeByPage", u"0");
  if (!bySize.IsEmpty())
    pJob->SetPaperSizeByPage(ToInt(bySize));
  const CFX_WideString reverse = Read(pRegistry, u"ReversePages", u"");
  if (!reverse.IsEmpty())
    pJob->SetReversePages(ToInt(reverse));
  const CFX_WideString margins = Read(pRegistry, u"Margins", u"");
  if (!margins.IsEmpty())
    pJob->SetMargins(ToFloat(margins));
  const CFX_WideString image = Read(pRegistry, u"PrintAsImage", u"");
  if (!image.IsEmpty())
    pJob->SetPrintAsImage(ToInt(image));
}
