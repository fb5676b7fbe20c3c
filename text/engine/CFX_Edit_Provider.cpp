/*
 * Answers the layout's questions about fonts and characters by asking the font map, and remembers
 * the character widths it has looked up. Without a font map, widths, ascents and descents are 0.
 * The default font index is kept here and does not depend on the map.
 */
#include "text/engine/CFX_Edit_Provider.h"

#include "engine/graphics/CFX_Font.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/IFX_Edit_FontMap.h"

CFX_Edit_Provider::CFX_Edit_Provider(IFX_Edit_FontMap* pFontMap) : m_pFontMap(pFontMap) {}

CFX_Edit_Provider::~CFX_Edit_Provider() = default;

int32_t CFX_Edit_Provider::GetCharWidth(int32_t nFontIndex, uint16_t word, int32_t nWordStyle,
                                        const int32_t* pCharCode) {
  if (!m_pFontMap)
    return 0;
  // A supplied character code other than -1 is used as it is; a null pointer or -1 makes the font
  // map derive the code from the character.
  const int32_t nCode = pCharCode && *pCharCode != -1 ? *pCharCode
                                                      : m_pFontMap->CharCodeFromUnicode(nFontIndex, word);
  // Font index in the high 32 bits, code in the low 32: font 2 with code 65 gives
  // 0x0000000200000041. The casts to uint32_t stop a negative code from sign-extending over the
  // font half.
  const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(nFontIndex)) << 32 | static_cast<uint32_t>(nCode);
  auto it = m_Widths.find(key);
  if (it != m_Widths.end())
    return it->second;
  const int32_t nWidth = m_pFontMap->GetCharWidth(nFontIndex, nCode, 0);
  m_Widths.emplace(key, nWidth);
  return nWidth;
}

int32_t CFX_Edit_Provider::GetCharExtraWidth(int32_t nFontIndex, uint16_t word) { return 0; }

int32_t CFX_Edit_Provider::GetTypeAscent(int32_t nFontIndex) {
  CFX_Font* pFont = m_pFontMap ? m_pFontMap->GetFXFont(nFontIndex) : nullptr;
  return pFont ? pFont->GetAscent() : 0;
}

int32_t CFX_Edit_Provider::GetTypeDescent(int32_t nFontIndex) {
  CFX_Font* pFont = m_pFontMap ? m_pFontMap->GetFXFont(nFontIndex) : nullptr;
  return pFont ? pFont->GetDescent() : 0;
}

int32_t CFX_Edit_Provider::GetWordFontIndex(uint16_t word, int32_t nFontIndex, int32_t nWordStyle,
                                            int32_t bEmbed, int32_t charset, int32_t bVertical) {
  // Checked before the font map, so a line break gets the default font even when there is no map.
  if (word == kFVT_LineBreakChar)
    return m_nDefaultFontIndex;
  if (!m_pFontMap)
    return -1;
  return m_pFontMap->GetWordFontIndex(word, m_pFontMap->GetFontName(nFontIndex), nWordStyle,
                                      charset, bEmbed, bVertical);
}

int32_t CFX_Edit_Provider::IsLatinWord(uint16_t word) {
  // Apostrophe and hyphen count as Latin, but digits and spaces do not.
  return word == 0x27 || word == 0x2D || (word >= 'A' && word <= 'Z') ||
         (word >= 'a' && word <= 'z') || (word >= 0x00C0 && word <= 0x02AF);
}

int32_t CFX_Edit_Provider::IsVerticalFont(int32_t nFontIndex) {
  return m_pFontMap ? m_pFontMap->IsVerticalFont(nFontIndex) : 0;
}

int32_t CFX_Edit_Provider::GetDefaultFontIndex() { return m_nDefaultFontIndex; }

void CFX_Edit_Provider::SetDefaultFontIndex(int32_t nFontIndex) { m_nDefaultFontIndex = nFontIndex; }

IFX_Edit_FontMap* CFX_Edit_Provider::GetFontMap() { return m_pFontMap; }
