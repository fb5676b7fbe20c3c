#include "printer/core/font_name_table.h"

namespace {

bool HasFamily(const FXC_FONT_NAME_TABLE& table, const CFX_WideString& family) {
  for (const FXC_FONT_NAME& pair : table) {
    if (pair.familyName == family) return true;
  }
  return false;
}

CFX_WideString WithoutBlanksAndDashes(const CFX_WideString& name) {
  CFX_WideString result = name;
  result.Remove(u' ');
  result.Remove(u'-');
  return result;
}

}  // namespace

void BuildFontNameTable(const std::vector<std::string>& fontList, FXC_FONT_NAME_TABLE* table) {
  if (!table) return;
  for (size_t i = 0; i < fontList.size(); ++i) {
    const std::string& entry = fontList[i];
    FXC_FONT_NAME pair;
    if (!entry.empty() && entry[0] == ' ') {
      if (i + 1 >= fontList.size()) break;
      pair.familyName = CFX_WideString::FromUTF8(fontList[i + 1]);
      CFX_WideString ps = CFX_WideString::FromUTF8(entry);
      ps.TrimLeft(u' ');
      pair.postScriptName = ps;
    } else {
      pair.familyName = CFX_WideString::FromUTF8(entry);
      pair.postScriptName = pair.familyName;
    }
    if (pair.familyName.IsEmpty() || HasFamily(*table, pair.familyName)) continue;
    table->push_back(std::move(pair));
  }
}

CFX_WideString FindPostScriptNameInTable(const FXC_FONT_NAME_TABLE& table,
                                         const CFX_WideString& faceName) {
  if (faceName.IsEmpty()) return {};
  for (const FXC_FONT_NAME& pair : table) {
    if (pair.familyName == faceName) return pair.postScriptName;
  }
  for (const FXC_FONT_NAME& pair : table) {
    if (pair.familyName.Find(faceName.AsStringView()) >= 0 ||
        faceName.Find(pair.familyName.AsStringView()) >= 0)
      return pair.postScriptName;
  }
  return {};
}

CFX_WideString FindFamilyNameInTable(const FXC_FONT_NAME_TABLE& table,
                                     const CFX_WideString& name) {
  CFX_WideString wanted = WithoutBlanksAndDashes(name);
  if (wanted.IsEmpty()) return {};
  for (const FXC_FONT_NAME& pair : table) {
    if (WithoutBlanksAndDashes(pair.postScriptName) == wanted ||
        WithoutBlanksAndDashes(pair.familyName) == wanted)
      return pair.familyName;
  }
  return {};
}
