#include "platform/ui/window_styles.h"

#include <cstdlib>
#include <string>

namespace platform {
namespace {

struct StyleName {
  const char* name;
  DWORD value;
};

constexpr StyleName kStyleNames[] = {
    {"WS_TABSTOP", WS_TABSTOP},       {"WS_GROUP", WS_GROUP},
    {"WS_DISABLED", WS_DISABLED},     {"WS_VISIBLE", WS_VISIBLE},
    {"WS_CHILD", WS_CHILD},           {"WS_BORDER", WS_BORDER},
    {"WS_VSCROLL", WS_VSCROLL},       {"WS_HSCROLL", WS_HSCROLL},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},     {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_MULTILINE", BS_MULTILINE},
    {"ES_MULTILINE", ES_MULTILINE},   {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_READONLY", ES_READONLY},
    {"ES_NUMBER", ES_NUMBER},         {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},         {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},             {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    {"SS_BITMAP", SS_BITMAP},         {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
    {"SS_NOPREFIX", SS_NOPREFIX},     {"SS_BLACKRECT", SS_BLACKRECT},
    {"SS_GRAYRECT", SS_GRAYRECT},     {"SS_WHITERECT", SS_WHITERECT},
    {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"LBS_SORT", LBS_SORT},
    {"LVS_REPORT", LVS_REPORT},       {"LVS_SINGLESEL", LVS_SINGLESEL},
    {"LVS_SORTASCENDING", LVS_SORTASCENDING}, {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
    {"CBS_SIMPLE", CBS_SIMPLE},       {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
    {"TBS_VERT", TBS_VERT},
    {"UDS_SETBUDDYINT", UDS_SETBUDDYINT}, {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT},
    {"UDS_AUTOBUDDY", UDS_AUTOBUDDY}, {"UDS_ARROWKEYS", UDS_ARROWKEYS},
    {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS},
    {"WS_POPUP", WS_POPUP},           {"WS_CAPTION", WS_CAPTION},
    {"WS_SYSMENU", WS_SYSMENU},       {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX}, {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME}, {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_BITMAP", BS_BITMAP},         {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_WANTRETURN", ES_WANTRETURN}, {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_NOTIFY", SS_NOTIFY},         {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
    {"LBS_NOTIFY", LBS_NOTIFY},       {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"TVS_HASBUTTONS", TVS_HASBUTTONS}, {"TVS_HASLINES", TVS_HASLINES},
    {"TVS_LINESATROOT", TVS_LINESATROOT}, {"TVS_SHOWSELALWAYS", TVS_SHOWSELALWAYS},
    {"TVS_CHECKBOXES", TVS_CHECKBOXES}, {"SS_OWNERDRAW", SS_OWNERDRAW},
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ParseOne(std::string_view token, DWORD* value) {
  if (token.empty()) return false;
  if (token[0] >= '0' && token[0] <= '9') {
    const std::string text(token);
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (!end || *end != 0) return false;
    *value = static_cast<DWORD>(v);
    return true;
  }
  for (const StyleName& entry : kStyleNames) {
    if (token == entry.name) {
      *value = entry.value;
      return true;
    }
  }
  return false;
}

}  // namespace

DWORD ParseStyleText(std::string_view text, bool* ok) {
  DWORD style = 0;
  bool all_known = true;
  while (!text.empty()) {
    const size_t bar = text.find('|');
    std::string_view token = Trim(text.substr(0, bar));
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    if (token.empty()) continue;
    bool negate = false;
    if (token.substr(0, 4) == "NOT ") {
      negate = true;
      token = Trim(token.substr(4));
    }
    DWORD value = 0;
    if (!ParseOne(token, &value)) {
      all_known = false;
      continue;
    }
    if (negate)
      style &= ~value;
    else
      style |= value;
  }
  if (ok) *ok = all_known;
  return style;
}

}  // namespace platform
