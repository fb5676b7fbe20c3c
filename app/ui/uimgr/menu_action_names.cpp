#include "app/ui/uimgr/menu_action_names.h"

#include <cstring>
#include <iterator>

namespace {

const char* const kMenuActionNames[] = {
    "SaveAs", "AcroSendMail:SendMail", "Close", "GeneralInfo", "Print", "Quit", "FindSearch",
    "GeneralPrefs", "AddFileAttachment", "FirstPage", "PrevPage", "NextPage", "LastPage",
    "GoToPage", "GoBack", "GoForward", "ZoomViewTo", "ZoomViewIn", "ZoomViewOut", "ActualSize",
    "FitPage", "FitWidth", "FitVisible", "SinglePage", "OneColumn", "TwoPages", "TwoColumns",
    "ReadMode", "FullScreen", "ShowHideFileAttachment", "ShowHideBookmarks",
    "ShowHideAnnotManager", "ShowHideOptCont", "ShowHideThumbnails", "ShowHideSignatures",
    "ShowHideToolbarCommenting", "ShowHideToolbarEditing", "HandMenuItem", "Find",
    "Cover Sheet", "Detail", "Layout", "Annots:Tool:InkMenuItem", "Custom Scan",
    "ReplacePages", "ExtractPages", "CropPages", "RotatePages", "DeletePages",
};

}  // namespace

int CountMenuActionNames() { return static_cast<int>(std::size(kMenuActionNames)); }

const char* GetMenuActionName(int index) {
  if (index < 0 || index >= CountMenuActionNames()) return nullptr;
  return kMenuActionNames[index];
}

bool IsMenuActionName(const CFX_ByteString& name) {
  for (const char* candidate : kMenuActionNames) {
    if (name == candidate) return true;
  }
  return false;
}
