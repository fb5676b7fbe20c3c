#pragma once

// The list of installed fonts for font pickers and font matching: each
// entry pairs the family name the system lists (possibly in a native
// script) with a second name for lookups (the font's PostScript name where
// known, else the family name) and a short name (the family's first four
// characters). Entries are sorted by family name in UTF-16 code-unit order.
// Reached with GetToolbarService(app)->GetSysFont().

#include <vector>

#include "api/PDE_FontDesc.h"
#include "engine/core/CFX_WideString.h"

// Font records (LOGFONTW-shaped) that EnumFontStyles appends to; the caller
// owns the list.
class CPDE_FormatToolLogFontsImpl {
 public:
  int GetCount() const { return static_cast<int>(m_Fonts.size()); }
  // Null outside 0..count-1.
  const PDE_FontDesc* GetAt(int index) const {
    return index >= 0 && index < GetCount() ? &m_Fonts[static_cast<size_t>(index)] : nullptr;
  }
  void Add(const PDE_FontDesc& font) { m_Fonts.push_back(font); }
  void RemoveAll() { m_Fonts.clear(); }

 private:
  std::vector<PDE_FontDesc> m_Fonts;
};

class IPDE_SysFont {
 public:
  virtual int GetFontCount() { return 0; }
  // An index outside 0..count-1 writes nothing.
  virtual void GetFont(int index, CFX_WideString& familyName, CFX_WideString& altName) { (void)index; (void)familyName; (void)altName; }
  // The alternate name of the first entry whose family equals the name;
  // empty when none.
  virtual CFX_WideString GetLocalizedName(const CFX_WideString& familyName) { (void)familyName; return CFX_WideString(); }
  // The family a name stands for, blanks and dashes ignored (alternate name
  // first, then family name); the name unchanged when none matches.
  virtual CFX_WideString FindFaceName(const CFX_WideString& name) { return name; }
  // Appends the TrueType faces of "face[,style]" ("Bold" and "Italic" in
  // the style narrow them), one record per face and character set.
  virtual void EnumFontStyles(const CFX_WideString& name, CPDE_FormatToolLogFontsImpl* pList) { (void)name; (void)pList; }
  // True when the name equals a family name exactly.
  virtual bool IsKnownFont(const CFX_WideString& faceName) { (void)faceName; return false; }
  // The character set to use for the face (see the implementation).
  virtual void GetFontCharset(uint8_t& charset, const CFX_WideString& faceName) { (void)charset; (void)faceName; }
  // The family of the first entry whose short name equals the name; empty
  // when none.
  virtual CFX_WideString FindByAltName(const CFX_WideString& name) { (void)name; return CFX_WideString(); }
  virtual ~IPDE_SysFont() = default;
};
