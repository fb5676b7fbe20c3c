#include "organizer/page_boxes.h"

#include <cmath>
#include <string_view>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// Boxes may be inherited from the page tree.
CFX_FloatRect ReadOwnOrInherited(CPDF_Dictionary* pPage, const char* name) {
  CFX_FloatRect rect;
  for (CPDF_Dictionary* pNode = pPage; pNode; pNode = pNode->GetDict("Parent")) {
    if (CPDF_Array* pArray = pNode->GetArray(name)) {
      rect = pArray->GetRect();
      break;
    }
  }
  rect.Normalize();
  return rect;
}

}  // namespace

CFX_FloatRect ReadPageBox(CPDF_Dictionary* pPage, const char* boxName, const CFX_FloatRect* pOverrideCrop) {
  CFX_FloatRect box;
  if (!pPage)
    return box;
  const std::string_view name(boxName);
  const bool bOtherBox = name == "ArtBox" || name == "TrimBox" || name == "BleedBox";
  if (pOverrideCrop && name == "CropBox") {
    box = *pOverrideCrop;
    box.Normalize();
  } else {
    box = ReadOwnOrInherited(pPage, boxName);
  }
  if (box.IsEmpty() && bOtherBox)
    return ReadPageBox(pPage, "CropBox", pOverrideCrop);
  if (box.IsEmpty())
    box = ReadOwnOrInherited(pPage, "MediaBox");
  float unit = pPage->GetNumber("UserUnit");
  if (!(unit > 0) || !std::isfinite(unit))
    unit = 1;
  box.left *= unit;
  box.right *= unit;
  box.bottom *= unit;
  box.top *= unit;
  return box;
}
