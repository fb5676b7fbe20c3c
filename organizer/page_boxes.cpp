#include "organizer/page_boxes.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Object.h"

namespace {

// The page size of a page without usable boxes (US Letter in points).
constexpr float kDefaultWidth = 612;
constexpr float kDefaultHeight = 792;

// Boxes and the user unit may be inherited from the page tree (a bounded
// walk: a damaged tree may loop).
constexpr int kMaxDepth = 64;

CPDF_Object* FindInherited(CPDF_Dictionary* pPage, const char* name) {
  int depth = 0;
  for (CPDF_Dictionary* pNode = pPage; pNode && depth < kMaxDepth; pNode = pNode->GetDict("Parent"), ++depth) {
    if (CPDF_Object* pValue = pNode->GetElementValue(name))
      return pValue;
  }
  return nullptr;
}

CFX_FloatRect ReadOwnOrInherited(CPDF_Dictionary* pPage, const char* name) {
  CFX_FloatRect rect;
  CPDF_Object* pValue = FindInherited(pPage, name);
  if (CPDF_Array* pArray = pValue ? pValue->AsArray() : nullptr)
    rect = pArray->GetRect();
  rect.Normalize();
  return rect;
}

// The box in default user space: the crop box stands for an empty ArtBox,
// TrimBox or BleedBox, the media box for an empty crop box and the crop box
// for an empty media box; with neither, the page has the size the engine
// gives a page without boxes.
CFX_FloatRect ReadUnscaledBox(CPDF_Dictionary* pPage, std::string_view name, const CFX_FloatRect* pOverrideCrop) {
  CFX_FloatRect crop;
  if (pOverrideCrop) {
    crop = *pOverrideCrop;
    crop.Normalize();
  } else {
    crop = ReadOwnOrInherited(pPage, "CropBox");
  }
  CFX_FloatRect media = ReadOwnOrInherited(pPage, "MediaBox");
  if (media.IsEmpty())
    media = crop;
  else if (crop.IsEmpty())
    crop = media;
  if (media.IsEmpty())
    media = crop = CFX_FloatRect(0, 0, kDefaultWidth, kDefaultHeight);
  if (name == "MediaBox")
    return media;
  if (name == "ArtBox" || name == "TrimBox" || name == "BleedBox") {
    const CFX_FloatRect box = ReadOwnOrInherited(pPage, std::string(name).c_str());
    if (!box.IsEmpty())
      return box;
  }
  return crop;
}

}  // namespace

CFX_FloatRect ReadPageBox(CPDF_Dictionary* pPage, const char* boxName, const CFX_FloatRect* pOverrideCrop) {
  if (!pPage)
    return CFX_FloatRect();
  CFX_FloatRect box = ReadUnscaledBox(pPage, boxName, pOverrideCrop);
  CPDF_Object* pUnit = FindInherited(pPage, "UserUnit");
  float unit = pUnit ? pUnit->GetNumber() : 1;
  if (!(unit > 0) || !std::isfinite(unit))
    unit = 1;
  box.left *= unit;
  box.right *= unit;
  box.bottom *= unit;
  box.top *= unit;
  return box;
}
