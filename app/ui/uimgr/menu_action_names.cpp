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

// The action names the frame knows by another name. SaveAs, Close, FirstPage,
// NextPage, LastPage, ActualSize, FitPage, FitWidth, FitVisible, SinglePage
// and HandMenuItem are the menus' own names. This program has no command for
// FindSearch, Find, AddFileAttachment, ShowHideFileAttachment,
// ShowHideOptCont, ShowHideSignatures, ShowHideToolbarCommenting,
// ShowHideToolbarEditing, Cover Sheet, Detail, Layout and Custom Scan (no
// search, attachments, layers or signature panel, no such toolbars, no
// portfolios, no scanner), so they find nothing.
const MenuActionAlias kAliases[] = {
    {"AcroSendMail:SendMail", nullptr, 3272, nullptr},  // File > Email...
    {"GeneralInfo", "DocProperties", 0, nullptr},
    {"Print", nullptr, 57607, nullptr},  // File > Print...
    {"Quit", "Exit", 0, nullptr},
    {"GeneralPrefs", nullptr, 3189, nullptr},  // Edit > Preferences...
    {"PrevPage", "PreviousPage", 0, nullptr},
    {"GoToPage", nullptr, 3256, nullptr},  // View > Go To > Page...
    {"GoBack", "PreviousView", 0, nullptr},
    {"GoForward", "NextView", 0, nullptr},
    {"ZoomViewTo", "ZoomTo", 0, nullptr},
    {"ZoomViewIn", "ZoomIn", 0, nullptr},
    {"ZoomViewOut", "ZoomOut", 0, nullptr},
    {"OneColumn", "EnableScrolling", 0, nullptr},
    {"TwoPages", "TwoPageView", 0, nullptr},
    {"TwoColumns", "TwoPageScrolling", 0, nullptr},
    {"ReadMode", nullptr, 3235, nullptr},
    {"FullScreen", nullptr, 3236, nullptr},
    {"ShowHideBookmarks", nullptr, 45402, nullptr},   // Navigation Panels > Bookmark
    {"ShowHideThumbnails", nullptr, 45401, nullptr},  // Navigation Panels > Pages
    {"ShowHideAnnotManager", "Comments", 0, nullptr},
    {"Annots:Tool:InkMenuItem", "DrawingPencil", 0, nullptr},
    // The page organizer's commands, with their dialogs.
    {"ReplacePages", nullptr, 0, "RepalcePage"},
    {"ExtractPages", nullptr, 0, "ExtractPage"},
    {"CropPages", nullptr, 0, "CropPage"},
    {"RotatePages", nullptr, 0, "RotatePage"},
    {"DeletePages", nullptr, 0, "DeletePage"},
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

const MenuActionAlias* FindMenuActionAlias(const CFX_ByteString& name) {
  for (const MenuActionAlias& alias : kAliases) {
    if (name == alias.action) return &alias;
  }
  return nullptr;
}
