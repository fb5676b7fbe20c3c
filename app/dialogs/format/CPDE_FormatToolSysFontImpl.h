#pragma once

// The installed-font list (see IPDE_SysFont), built once from the engine's
// installed-font list: an item that begins with a blank carries the
// PostScript name of the family named by the next item. Entries are sorted
// by family name in UTF-16 code-unit order, duplicates kept.

#include <memory>
#include <vector>

#include "api/IPDE_SysFont.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CFX_FontMapper;

// One entry of the list.
struct TB_SYSFONTDATA {
  CFX_WideString familyName;
  CFX_WideString altName;
  CFX_WideString shortName;  // the family's first four characters
};

class CPDE_FormatToolSysFontImpl : public IPDE_SysFont {
 public:
  // From the engine's installed-font list.
  CPDE_FormatToolSysFontImpl();
  // From a list of items in the engine's form (for tests); the faces for
  // EnumFontStyles and GetFontCharset come from the mapper (null: the
  // process-wide one).
  explicit CPDE_FormatToolSysFontImpl(const std::vector<CFX_ByteString>& items,
                                      CFX_FontMapper* pMapper = nullptr);
  ~CPDE_FormatToolSysFontImpl() override;

  // IPDE_SysFont:
  int GetFontCount() override { return static_cast<int>(m_Entries.size()); }
  void GetFont(int index, CFX_WideString& familyName, CFX_WideString& altName) override;
  CFX_WideString GetLocalizedName(const CFX_WideString& familyName) override;
  CFX_WideString FindFaceName(const CFX_WideString& name) override;
  void EnumFontStyles(const CFX_WideString& name, CPDE_FormatToolLogFontsImpl* pList) override;
  bool IsKnownFont(const CFX_WideString& faceName) override;
  void GetFontCharset(uint8_t& charset, const CFX_WideString& faceName) override;
  CFX_WideString FindByAltName(const CFX_WideString& name) override;

  const TB_SYSFONTDATA* GetEntry(int index) const;
  // The character set text is shown in on this screen (from the system code
  // page).
  static uint8_t GetScreenCharset();

 private:
  void Build(const std::vector<CFX_ByteString>& items);
  CFX_FontMapper* Mapper() const;

  std::vector<std::unique_ptr<TB_SYSFONTDATA>> m_Entries;
  std::vector<CFX_WideString> m_FamilyNames;
  CFX_FontMapper* m_pMapper = nullptr;
};

// Completes a font record from the installed fonts: the first TrueType face
// matching its face name and character set (DEFAULT_CHARSET: any) is copied
// into it. FALSE (record unchanged) when there is none.
BOOL MatchSystemFont(PDE_FontDesc* pFont);

// Whether the face in the file is a TrueType-outline face (a 'true' or
// 0x00010000 font, or that face of a collection).
bool IsTrueTypeFontFile(const std::string& path, int faceIndex);
