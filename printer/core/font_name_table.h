#pragma once

// The print core's table of installed font families: (family name,
// PostScript name) pairs built from the engine's installed-font list.

#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"

struct FXC_FONT_NAME {
  CFX_WideString familyName;
  CFX_WideString postScriptName;
};

using FXC_FONT_NAME_TABLE = std::vector<FXC_FONT_NAME>;

// Appends the pairs of an installed-font list (UTF-8 names): an item that
// begins with a blank holds the PostScript name of the family item after it;
// any other item is its own PostScript name. A family already in the table
// adds nothing.
void BuildFontNameTable(const std::vector<std::string>& fontList, FXC_FONT_NAME_TABLE* table);

// The PostScript name of the face: the family of exactly that name, else the
// first family whose name contains the face name or is contained in it;
// empty when none.
CFX_WideString FindPostScriptNameInTable(const FXC_FONT_NAME_TABLE& table,
                                         const CFX_WideString& faceName);

// The family name for a PostScript or family name, comparing with blanks and
// '-' removed; empty when none.
CFX_WideString FindFamilyNameInTable(const FXC_FONT_NAME_TABLE& table,
                                     const CFX_WideString& name);
